// Whether a video encoder without threads of its own is run as several instances, each
// encoding whole GOPs of the picture sequence in turn, and how long those chunks are.
#pragma once

#include <vector>

#include "encoder/options.h"
#include "media/ff_ptr.h"

namespace encoder {

// Most instances worth running; past this the chunks in memory cost more than they gain.
constexpr int kMaxChunkInstances = 8;

// How many encoder instances to run: 1 unless the encoder is one of the single-threaded
// block codecs whose pictures leave the encoder at once (no delay, no B-frames), in which
// case as many as asked (-chunks N) or, by default, one per core (capped, and no more than
// -threads allows).
int ChunkInstanceCount(const AVCodec* codec, const EncoderOptions& options, int cores);

// Pictures per chunk: about two seconds, rounded to whole GOPs of the opened encoder so that
// the keyframe cadence stays that of one encoder; fewer GOPs (at least one) for large
// pictures, to bound memory. 0 when a GOP is too long to hold in memory (then one instance
// encodes everything).
int FramesPerChunk(const AVCodecContext* opened);

// The settings of each of `instances` encoders that together stand for `single`: the same,
// except that each takes 1/K of the bit-rate tolerance. These encoders steer toward the rate
// by the bits spent beyond the target over that tolerance; an instance sees 1/K of the
// pictures and of the excess, and with the full tolerance would steer K times too weakly.
EncoderOptions InstanceOptions(const EncoderOptions& options, const AVCodecContext* single,
                               int instances);

// True when every instance would write the same stream headers (extradata) into the file.
bool SameStreamHeaders(const std::vector<AVCodecContext*>& instances);

}  // namespace encoder
