#include "encoder/chunk_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace encoder {

namespace {

// The encoders chunking is made for; each was checked to decode cleanly across chunk seams.
constexpr AVCodecID kChunkableCodecs[] = {
    AV_CODEC_ID_WMV1, AV_CODEC_ID_WMV2,      AV_CODEC_ID_FLV1,      AV_CODEC_ID_RV10,
    AV_CODEC_ID_RV20, AV_CODEC_ID_MSMPEG4V2, AV_CODEC_ID_MSMPEG4V3, AV_CODEC_ID_H263,
};

constexpr double kChunkSeconds = 2.0;
// Up to half a chunk of raw pictures waits for each instance: chunks of large pictures are cut
// shorter (down to one GOP) to stay near this size, and a GOP longer than the limits is not split.
constexpr int64_t kChunkBytes = 16 << 20;
constexpr int64_t kLargestGopBytes = 64 << 20;
constexpr double kLongestChunkSeconds = 10.0;
// Chunks each instance must have for the default to chunk: with three, two instances take
// about four chunks' time for six chunks (one of them dropped at the start).
constexpr int64_t kLeastChunksPerInstance = 3;

// An output picture with this share or less of the source's pixels is cheap to encode next to
// decoding the source: 1280x720 H.264 to 640x480 on two cores took 3.22 s with one decoding
// thread beside two instances and 3.07 s with two, to 320x240 3.26 s and 2.76 s (one encoder:
// 3.32 s and 2.95 s); at 960x540 one decoding thread was the faster, 3.18 s against 3.40 s.
constexpr int64_t kSmallOutputShare = 3;

bool HasOwnThreadsOrDelay(const AVCodec* codec) {
    return codec->capabilities & (AV_CODEC_CAP_DELAY | AV_CODEC_CAP_FRAME_THREADS |
                                  AV_CODEC_CAP_SLICE_THREADS | AV_CODEC_CAP_OTHER_THREADS);
}

}  // namespace

int UsableCores(const EncoderOptions& options, int machineCores) {
    const int machine = std::max(machineCores, 1);
    return options.cores ? std::clamp(*options.cores, 1, machine) : machine;
}

int ChunkInstanceCount(const AVCodec* codec, const EncoderOptions& options, int cores) {
    if (!codec || HasOwnThreadsOrDelay(codec) || options.bFrames.value_or(0) > 0) {
        return 1;
    }
    if (std::find(std::begin(kChunkableCodecs), std::end(kChunkableCodecs), codec->id) ==
        std::end(kChunkableCodecs)) {
        return 1;
    }
    // On unless -chunks off (or 1) asks otherwise, for comparison or as a fallback.
    if (options.chunkInstances) {
        return std::clamp(*options.chunkInstances, 1, kMaxChunkInstances);
    }
    // MPEG-4 v3 gives a chunk's keyframe a quantiser from the instance's own last chunk, which
    // the rate override cannot reach; while one encoder's quantiser still moves fast (the first
    // seconds of a grainy film) that costs up to 0.2 dB, so by default one encoder does it all.
    if (codec->id == AV_CODEC_ID_MSMPEG4V3) {
        return 1;
    }
    int count = std::min(cores, kMaxChunkInstances);
    if (options.threads.value_or(0) > 0) {
        count = std::min(count, *options.threads);
    }
    return std::max(count, 1);
}

int DecoderThreadCount(int encoderInstances, int64_t sourcePixels, int64_t outputPixels,
                       int cores) {
    cores = std::max(cores, 1);
    const bool smallOutput =
        sourcePixels > 0 && outputPixels > 0 && outputPixels * kSmallOutputShare <= sourcePixels;
    return encoderInstances > 1 && !smallOutput ? std::max(1, cores / 2) : cores;
}

int FramesPerChunk(const AVCodecContext* opened) {
    const AVRational rate = opened->framerate.num > 0 && opened->framerate.den > 0
                                ? opened->framerate
                                : av_inv_q(opened->time_base);
    const double perSecond = av_q2d(rate);
    const int gop = std::max(opened->gop_size, 1);
    const int64_t pictureBytes =
        std::max(av_image_get_buffer_size(opened->pix_fmt, opened->width, opened->height, 1), 1);
    const int64_t gopBytes = pictureBytes * gop;
    if (gop > perSecond * kLongestChunkSeconds || gopBytes > kLargestGopBytes) {
        return 0;
    }
    const int64_t bySeconds = std::lround(perSecond * kChunkSeconds / gop);
    const int64_t gops = std::max<int64_t>(1, std::min(bySeconds, kChunkBytes / gopBytes));
    return static_cast<int>(gops * gop);
}

bool ChunkingPays(int instances, int framesPerChunk, AVRational frameRate, int64_t durationUs) {
    if (durationUs <= 0 || frameRate.num <= 0 || frameRate.den <= 0) {
        return true;
    }
    const double pictures = static_cast<double>(durationUs) / AV_TIME_BASE * av_q2d(frameRate);
    return pictures >= static_cast<double>(instances) * framesPerChunk * kLeastChunksPerInstance;
}

EncoderOptions InstanceOptions(const EncoderOptions& options, const AVCodecContext* single) {
    EncoderOptions each = options;
    each.videoCodecOptions["bt"] = std::to_string(single->bit_rate_tolerance);
    return each;
}

bool SameStreamHeaders(const std::vector<AVCodecContext*>& instances) {
    const AVCodecContext* first = instances.front();
    for (const AVCodecContext* other : instances) {
        if (other->extradata_size != first->extradata_size ||
            (first->extradata_size > 0 &&
             std::memcmp(other->extradata, first->extradata, first->extradata_size) != 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace encoder
