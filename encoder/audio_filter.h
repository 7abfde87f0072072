// The sound path to the encoder: resampling, remixing, the sample format the encoder takes
// and, for encoders with fixed frame sizes, frames of exactly that size. Sound from before
// the start of the source's picture is cut off.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "encoder/options.h"
#include "media/ff_ptr.h"

extern "C" {
#include <libavutil/audio_fifo.h>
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
    AudioFilter(const AudioFilter&) = delete;
    AudioFilter& operator=(const AudioFilter&) = delete;

    // Feeds one frame (pts in timeBase); nullptr flushes.
    void Push(AVFrame* frame, AVRational timeBase, const Ready& ready, const Output& out);

  private:
    void ChooseOutput(const AVFrame& frame, const Ready& ready);
    // Sets the resampler up for the frame's format, after flushing what the last one held.
    void Prepare(const AVFrame& frame, const Output& out);
    // Converts `count` samples starting at `offset` of the frame (pts of the first one, in
    // 1/inRate_); a null frame flushes the resampler.
    void Convert(const AVFrame* frame, int offset, int count, int64_t pts, const Output& out);
    // An output frame with room for `samples`.
    media::FramePtr NewFrame(int samples) const;
    // Passes converted sound on, or queues it for frames of frameSize_.
    void Queue(media::FramePtr converted, const Output& out);
    // Hands over whole frames of frameSize_ samples, and at the end whatever is left.
    void Deliver(bool end, const Output& out);

    const EncoderOptions& options_;
    const AVCodec* encoder_;
    media::SwrPtr swr_;
    int inRate_ = 0;
    int inFormat_ = -1;
    AVChannelLayout inLayout_{};
    // Fixed by the first frame, since the encoder is open from then on.
    AVSampleFormat outFormat_ = AV_SAMPLE_FMT_NONE;
    int outRate_ = 0;
    AVChannelLayout outLayout_{};
    int frameSize_ = 0;
    int64_t nextPts_ = AV_NOPTS_VALUE;     // of the next input sample, in 1/inRate_
    int64_t nextOutPts_ = AV_NOPTS_VALUE;  // of the next converted sample, in 1/outRate_
    bool started_ = false;                 // a sample at or after the start has been passed
    // Converted samples waiting to fill a frame of frameSize_, and where their times jump:
    // (number of the first sample after the jump, counted since the start; its pts).
    AVAudioFifo* fifo_ = nullptr;
    int64_t fifoStart_ = 0;  // number of the sample at the head of the fifo
    std::deque<std::pair<int64_t, int64_t>> times_;
};

}  // namespace encoder
