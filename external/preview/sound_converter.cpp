/*
 * Turns decoded FFmpeg sound frames into interleaved bytes in the output device's format. Convert
 * first has Configure compare the frame's rate, sample format and channel layout with what the
 * resampler was built for, and the resampler is rebuilt only when one of them changes. Reset drops
 * the resampler, so the next frame builds a fresh one without any samples held from before a seek.
 * The target layout is the default one for the device's channel count.
 */
#include "external/preview/sound_converter.h"

namespace preview {

namespace {

// Formats without a counterpart map to AV_SAMPLE_FMT_NONE, which makes Supports false and Convert
// return nothing.
AVSampleFormat ToAvFormat(QAudioFormat::SampleFormat format) {
    switch (format) {
        case QAudioFormat::UInt8:
            return AV_SAMPLE_FMT_U8;
        case QAudioFormat::Int16:
            return AV_SAMPLE_FMT_S16;
        case QAudioFormat::Int32:
            return AV_SAMPLE_FMT_S32;
        case QAudioFormat::Float:
            return AV_SAMPLE_FMT_FLT;
        default:
            return AV_SAMPLE_FMT_NONE;
    }
}

}  // namespace

bool SoundConverter::Supports(const QAudioFormat& format) {
    return format.isValid() && ToAvFormat(format.sampleFormat()) != AV_SAMPLE_FMT_NONE;
}

SoundConverter::SoundConverter(const QAudioFormat& target)
    : target_(target), targetFormat_(ToAvFormat(target.sampleFormat())) {
    av_channel_layout_default(&targetLayout_, target.channelCount());
}

SoundConverter::~SoundConverter() {
    av_channel_layout_uninit(&targetLayout_);
    av_channel_layout_uninit(&inLayout_);
}

void SoundConverter::Reset() {
    swr_.reset();
    inRate_ = 0;
}

bool SoundConverter::Configure(const AVFrame* frame) {
    AVChannelLayout layout{};
    // Some decoders leave the order unspecified; take the usual one for the count.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0) {
        return false;
    }
    // Same input as before: the copy is freed and the existing resampler is kept, along with the
    // samples it still holds.
    if (swr_ && inRate_ == frame->sample_rate && inFormat_ == frame->format &&
        av_channel_layout_compare(&inLayout_, &layout) == 0) {
        av_channel_layout_uninit(&layout);
        return true;
    }
    SwrContext* raw = nullptr;
    const int made = swr_alloc_set_opts2(&raw, &targetLayout_, targetFormat_, target_.sampleRate(),
                                         &layout, static_cast<AVSampleFormat>(frame->format),
                                         frame->sample_rate, 0, nullptr);
    swr_.reset(raw);
    if (made < 0 || swr_init(swr_.get()) < 0) {
        swr_.reset();
        av_channel_layout_uninit(&layout);
        return false;
    }
    // The old layout is freed before the new one takes its place; from here on inLayout_ owns the
    // memory of layout.
    av_channel_layout_uninit(&inLayout_);
    inLayout_ = layout;
    inRate_ = frame->sample_rate;
    inFormat_ = frame->format;
    return true;
}

QByteArray SoundConverter::Convert(const AVFrame* frame) {
    if (targetFormat_ == AV_SAMPLE_FMT_NONE || frame->nb_samples <= 0 || frame->sample_rate <= 0 ||
        frame->ch_layout.nb_channels <= 0 || !Configure(frame)) {
        return {};
    }
    const int capacity = swr_get_out_samples(swr_.get(), frame->nb_samples);
    if (capacity <= 0) {
        return {};
    }
    // Bytes per interleaved sample frame: Int16 stereo gives 2 × 2 = 4, so a capacity of 1060
    // needs 4240 bytes.
    const int frameBytes = av_get_bytes_per_sample(targetFormat_) * targetLayout_.nb_channels;
    QByteArray pcm(capacity * frameBytes, Qt::Uninitialized);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pcm.data())};
    const int done =
        swr_convert(swr_.get(), out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                    frame->nb_samples);
    // When the resampler holds back every sample, done is 0 and the frame yields nothing for now.
    if (done <= 0) {
        return {};
    }
    pcm.truncate(done * frameBytes);
    return pcm;
}

}  // namespace preview
