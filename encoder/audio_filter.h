// The sound path through libavfilter: resampling, remixing, the sample format the encoder
// takes and, for encoders with fixed frame sizes, frames of exactly that size.
#pragma once

#include <functional>

#include "encoder/options.h"
#include "media/ff_ptr.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace encoder {

class AudioFilter {
  public:
    using Output = std::function<void(media::FramePtr)>;
    // Called once the output format is known and before the first frame leaves, so that the
    // encoder can be opened; returns the encoder's fixed frame size, or 0 for any size.
    using Ready = std::function<int(AVSampleFormat, int sampleRate, const AVChannelLayout&)>;

    AudioFilter(const EncoderOptions& options, const AVCodec* encoder);
    ~AudioFilter();

    // Feeds one frame (pts in timeBase); nullptr flushes.
    void Push(AVFrame* frame, AVRational timeBase, const Ready& ready, const Output& out);

  private:
    void Build(const AVFrame* frame, const Ready& ready);
    void Drain(const Output& out);

    const EncoderOptions& options_;
    const AVCodec* encoder_;
    media::FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    int inRate_ = 0;
    int inFormat_ = -1;
    AVChannelLayout inLayout_{};
    // Fixed after the first graph, since the encoder is open by then.
    AVSampleFormat outFormat_ = AV_SAMPLE_FMT_NONE;
    int outRate_ = 0;
    AVChannelLayout outLayout_{};
    int frameSize_ = 0;
    bool encoderReady_ = false;
    int64_t nextPts_ = AV_NOPTS_VALUE;  // in 1/inRate_
};

}  // namespace encoder
