// Resamples decoded sound to the format the output device takes.
#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include "media/ff_ptr.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

namespace preview {

class SoundConverter {
  public:
    // False when the device's sample format has no FFmpeg counterpart.
    static bool Supports(const QAudioFormat& format);

    explicit SoundConverter(const QAudioFormat& target);
    SoundConverter(const SoundConverter&) = delete;
    SoundConverter& operator=(const SoundConverter&) = delete;
    ~SoundConverter();

    // Interleaved samples in the device's format; empty when the frame cannot be converted.
    QByteArray Convert(const AVFrame* frame);
    // After a seek: the resampler's delayed samples belong to the old position.
    void Reset();

  private:
    bool Configure(const AVFrame* frame);

    QAudioFormat target_;
    AVSampleFormat targetFormat_ = AV_SAMPLE_FMT_NONE;
    AVChannelLayout targetLayout_{};
    media::SwrPtr swr_;
    // What the resampler was set up for; a change (new stream, new layout) sets it up again.
    int inRate_ = 0;
    int inFormat_ = -1;
    AVChannelLayout inLayout_{};
};

}  // namespace preview
