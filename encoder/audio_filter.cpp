/*
 * Turns decoded sound frames into frames the encoder accepts. Push checks a frame and fixes the
 * output format from the first one. Prepare then rebuilds the resampler whenever the input format
 * changes, and Convert resamples while keeping times in output samples. Queue and Deliver regroup
 * the result through a fifo when the encoder wants fixed frame sizes. Times run in samples:
 * nextPts_ counts in input samples and nextOutPts_ in output samples, and times_ maps fifo sample
 * numbers to times across any jumps.
 */
#include "encoder/audio_filter.h"

#include "encoder/codec_setup.h"
#include "media/av_error.h"

namespace encoder {

namespace {

// Rounds a / b to the nearest integer, halves away from zero.
int64_t RoundedDiv(int64_t a, int64_t b) {
    // b is taken as positive. For example, 7/2 gives (7+1)/2 = 4 and −7/2 gives (−7−1)/2 = −4.
    return (a >= 0 ? a + b / 2 : a - b / 2) / b;
}

}  // namespace

AudioFilter::AudioFilter(const EncoderOptions& options, const AVCodec* encoder)
    : options_(options), encoder_(encoder) {}

AudioFilter::~AudioFilter() {
    av_channel_layout_uninit(&inLayout_);
    av_channel_layout_uninit(&outLayout_);
    if (fifo_) {
        av_audio_fifo_free(fifo_);
    }
}

void AudioFilter::ChooseOutput(const AVFrame& frame, const Ready& ready) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    outFormat_ = ChooseSampleFormat(encoder_, format);
    // The option values override the first frame's rate and channel count, and the encoder may
    // still adjust them to what it supports.
    outRate_ = ChooseSampleRate(encoder_, options_.sampleRate.value_or(frame.sample_rate));
    AVChannelLayout wanted{};
    if (options_.channels) {
        av_channel_layout_default(&wanted, *options_.channels);
    } else {
        av_channel_layout_copy(&wanted, &frame.ch_layout);
    }
    ChooseChannelLayout(encoder_, wanted, outLayout_);
    av_channel_layout_uninit(&wanted);
    // Without a Ready callback, frameSize_ stays 0, and converted sound passes straight through.
    if (ready) {
        frameSize_ = ready(outFormat_, outRate_, outLayout_);
    }
    // The fifo exists only for a fixed frame size; with no fifo, Deliver's loop does nothing.
    if (frameSize_ > 0) {
        fifo_ = av_audio_fifo_alloc(outFormat_, outLayout_.nb_channels, frameSize_);
        if (!fifo_) {
            throw media::MediaError("out of memory");
        }
    }
}

void AudioFilter::Prepare(const AVFrame& frame, const Output& out) {
    // An unchanged input format keeps the current resampler and the samples it is still holding.
    if (swr_ && frame.sample_rate == inRate_ && frame.format == inFormat_ &&
        av_channel_layout_compare(&frame.ch_layout, &inLayout_) == 0) {
        return;
    }
    if (swr_) {
        // Samples held by the old resampler are flushed with its old settings before it is
        // replaced.
        Convert(nullptr, 0, 0, AV_NOPTS_VALUE, out);
    }
    SwrContext* swr = nullptr;
    // The library takes the layouts by non-const pointer but only reads them.
    const int made = swr_alloc_set_opts2(
        &swr, &outLayout_, outFormat_, outRate_, const_cast<AVChannelLayout*>(&frame.ch_layout),
        static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    // Ownership is taken before the checks, so a failed setup still frees whatever was allocated.
    swr_.reset(swr);
    media::Check(made, "sound conversion");
    media::Check(swr_init(swr), "sound conversion");
    inRate_ = frame.sample_rate;
    inFormat_ = frame.format;
    av_channel_layout_uninit(&inLayout_);
    media::Check(av_channel_layout_copy(&inLayout_, &frame.ch_layout), "sound conversion");
}

media::FramePtr AudioFilter::NewFrame(int samples) const {
    media::FramePtr frame = media::MakeFrame();
    if (!frame) {
        throw media::MediaError("out of memory");
    }
    frame->format = outFormat_;
    frame->sample_rate = outRate_;
    frame->nb_samples = samples;
    media::Check(av_channel_layout_copy(&frame->ch_layout, &outLayout_), "sound conversion");
    media::Check(av_frame_get_buffer(frame.get(), 0), "sound conversion");
    return frame;
}

void AudioFilter::Convert(const AVFrame* frame, int offset, int count, int64_t pts,
                          const Output& out) {
    const uint8_t* in[AV_NUM_DATA_POINTERS] = {};
    if (frame) {
        const int planes = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format))
                               ? frame->ch_layout.nb_channels
                               : 1;
        if (planes > AV_NUM_DATA_POINTERS) {
            throw media::MediaError("the sound has more channels than can be converted");
        }
        // Planar sound has one pointer per channel, each advancing one sample. Packed sound has
        // one pointer advancing a whole sample group: stereo s16 gives a step of 4, so an offset
        // of 10 skips 40 bytes.
        const int step = av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame->format)) *
                         (planes == 1 ? frame->ch_layout.nb_channels : 1);
        for (int i = 0; i < planes; ++i) {
            in[i] = frame->extended_data[i] + static_cast<size_t>(offset) * step;
        }
        // Where the converter's delay puts this frame's first sample in the output.
        const int64_t scaled = swr_next_pts(swr_.get(), pts * outRate_);
        nextOutPts_ = RoundedDiv(scaled, inRate_);
    }
    // On a flush, count is 0, and this is just the number of samples the resampler still holds.
    const int capacity = swr_get_out_samples(swr_.get(), count);
    if (capacity <= 0) {
        return;
    }
    media::FramePtr converted = NewFrame(capacity);
    const int made = swr_convert(swr_.get(), converted->extended_data, capacity,
                                 frame ? in : nullptr, frame ? count : 0);
    media::Check(made, "sound conversion");
    if (made == 0) {
        return;
    }
    converted->nb_samples = made;
    // A flush before any timed input starts the output at 0; advancing nextOutPts_ lets the next
    // batch follow on.
    converted->pts = nextOutPts_ == AV_NOPTS_VALUE ? 0 : nextOutPts_;
    nextOutPts_ = converted->pts + made;
    Queue(std::move(converted), out);
}

void AudioFilter::Queue(media::FramePtr converted, const Output& out) {
    if (frameSize_ <= 0) {
        out(std::move(converted));
        return;
    }
    const int64_t first = fifoStart_ + av_audio_fifo_size(fifo_);
    // A new entry is added only where the time jumps. With (0, 0) recorded and the fifo's end at
    // 1024, pts 1024 continues that entry, while pts 2000 adds (1024, 2000).
    if (times_.empty() || times_.back().second + (first - times_.back().first) != converted->pts) {
        times_.emplace_back(first, converted->pts);
    }
    if (av_audio_fifo_write(fifo_, reinterpret_cast<void**>(converted->extended_data),
                            converted->nb_samples) < converted->nb_samples) {
        throw media::MediaError("out of memory");
    }
    Deliver(false, out);
}

void AudioFilter::Deliver(bool end, const Output& out) {
    while (fifo_ &&
           (av_audio_fifo_size(fifo_) >= frameSize_ || (end && av_audio_fifo_size(fifo_) > 0))) {
        const int count = std::min(frameSize_, av_audio_fifo_size(fifo_));
        media::FramePtr frame = NewFrame(count);
        media::Check(
            av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame->extended_data), count),
            "sound conversion");
        // A frame takes its time from its first sample.
        while (times_.size() > 1 && times_[1].first <= fifoStart_) {
            // This keeps the last jump at or before the frame's first sample. With (0, 0), (1024,
            // 2000) and fifoStart_ 1024, the first entry goes, and the frame gets pts 2000.
            times_.pop_front();
        }
        frame->pts = times_.front().second + (fifoStart_ - times_.front().first);
        fifoStart_ += count;
        out(std::move(frame));
    }
}

void AudioFilter::Push(AVFrame* frame, AVRational timeBase, const Ready& ready, const Output& out) {
    if (!frame) {
        // For a flush, the resampler is drained into the fifo first, and then everything left is
        // delivered.
        if (swr_) {
            Convert(nullptr, 0, 0, AV_NOPTS_VALUE, out);
        }
        Deliver(true, out);
        return;
    }
    if (frame->sample_rate <= 0 || frame->nb_samples <= 0 || frame->ch_layout.nb_channels <= 0 ||
        !av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format))) {
        throw media::MediaError("the decoded sound has no known sample format");
    }
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        // Decoders that do not know the speaker order get the usual one for the count.
        const int count = frame->ch_layout.nb_channels;
        av_channel_layout_uninit(&frame->ch_layout);
        av_channel_layout_default(&frame->ch_layout, count);
    }
    // outRate_ is 0 only before the first frame, so the output is chosen exactly once.
    if (outRate_ == 0) {
        ChooseOutput(*frame, ready);
    }
    Prepare(*frame, out);
    // Times count in samples; frames without a time follow on from the last one.
    int64_t pts = frame->pts;
    if (pts != AV_NOPTS_VALUE) {
        // Rescaling uses the frame's own sample rate, so pts counts in that frame's samples.
        pts = av_rescale_q(pts, timeBase, AVRational{1, frame->sample_rate});
    } else {
        pts = nextPts_ == AV_NOPTS_VALUE ? 0 : nextPts_;
    }
    nextPts_ = pts + frame->nb_samples;
    int offset = 0;
    if (!started_) {
        // A frame counts as before the start when its end, nextPts_, is at or below 0.
        if (nextPts_ <= 0) {
            return;  // wholly before the start
        }
        if (pts < 0) {
            // Leading samples before 0 are cut. For example, pts −300 with 1024 samples converts
            // 724 samples, starting at offset 300 with pts 0. Once started_ is set, later negative
            // times are no longer trimmed.
            offset = static_cast<int>(-pts);
            pts = 0;
        }
        started_ = true;
    }
    Convert(frame, offset, frame->nb_samples - offset, pts, out);
}

}  // namespace encoder
