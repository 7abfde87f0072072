// Whether a video encoder without threads of its own is run as several instances, each
// encoding whole GOPs of the picture sequence in turn, and how long those chunks are.
#pragma once

#include <cstdint>
#include <vector>

#include "encoder/options.h"
#include "media/ff_ptr.h"

namespace encoder {

// Most instances worth running; past this the chunks in memory cost more than they gain.
constexpr int kMaxChunkInstances = 8;

// The cores a conversion's chunked instances are planned for: the machine's, or fewer when
// -cores says so (the program runs several conversions side by side and gives each its
// share). Threads of the decoder and of the codecs stay as they are: they waste no work, and
// they keep the cores busy while the job beside is starting or ending.
int UsableCores(const EncoderOptions& options, int machineCores);

// How many encoder instances to run: 1 unless the encoder is one of the single-threaded
// block codecs whose pictures leave the encoder at once (no delay, no B-frames), in which
// case as many as asked (-chunks N) or, by default, one per core (capped, and no more than
// -threads allows).
int ChunkInstanceCount(const AVCodec* codec, const EncoderOptions& options, int cores);

// Threads for the video decoder beside `encoderInstances` encoders. One encoder: a thread per
// core (decoding has a thread of its own beside the encoder, so the library's one more would
// only hold a picture more). Instances side by side take cores of their own, and decoding gets
// half of them, unless the output picture has at most a third of the source's pixels: there
// encoding is the small stage and the decoder the one that needs the cores. Pixel counts of 0
// (unknown) count as the same size.
int DecoderThreadCount(int encoderInstances, int64_t sourcePixels, int64_t outputPixels, int cores);

// Pictures per chunk: about two seconds, rounded to whole GOPs of the opened encoder so that
// the keyframe cadence stays that of one encoder; fewer GOPs (at least one) for large
// pictures, to bound memory. 0 when a GOP is too long to hold in memory (then one instance
// encodes everything).
int FramesPerChunk(const AVCodecContext* opened);

// Whether the default (-chunks auto) runs `instances` encoders on an output of this length:
// only when each has at least a few chunks. Every instance but the first encodes one chunk
// that is dropped (chunked_video_encoder.h), so on a short output the instances would spend
// about as long as one encoder. A length of 0 (unknown) counts as long enough.
bool ChunkingPays(int instances, int framesPerChunk, AVRational frameRate, int64_t durationUs);

// The settings of each of the encoders that together stand for `single`: the same, with the
// bit-rate tolerance that `single` settled on when it was opened (which is not always the one
// asked for). Each instance steers by the whole file's balance (chunked_video_encoder.h), and
// so as firmly as one encoder only with the same tolerance.
EncoderOptions InstanceOptions(const EncoderOptions& options, const AVCodecContext* single);

// True when every instance would write the same stream headers (extradata) into the file.
bool SameStreamHeaders(const std::vector<AVCodecContext*>& instances);

}  // namespace encoder
