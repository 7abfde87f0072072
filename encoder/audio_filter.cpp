#include "encoder/audio_filter.h"

#include <string>

#include "encoder/codec_setup.h"
#include "media/av_error.h"
#include "media/filter_chain.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace encoder {

namespace {

std::string LayoutText(const AVChannelLayout& layout) {
    char text[128] = {};
    av_channel_layout_describe(&layout, text, sizeof text);
    return text;
}

}  // namespace

AudioFilter::AudioFilter(const EncoderOptions& options, const AVCodec* encoder)
    : options_(options), encoder_(encoder) {}

AudioFilter::~AudioFilter() {
    av_channel_layout_uninit(&inLayout_);
    av_channel_layout_uninit(&outLayout_);
}

void AudioFilter::Build(const AVFrame* frame, const Ready& ready) {
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) {
        throw media::MediaError("out of memory");
    }
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const char* formatName = av_get_sample_fmt_name(format);
    if (!formatName || frame->sample_rate <= 0) {
        throw media::MediaError("the decoded sound has no known sample format");
    }
    const std::string sourceArgs = "time_base=1/" + std::to_string(frame->sample_rate) +
                                   ":sample_rate=" + std::to_string(frame->sample_rate) +
                                   ":sample_fmt=" + formatName +
                                   ":channel_layout=" + LayoutText(frame->ch_layout);
    media::Check(avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in",
                                              sourceArgs.c_str(), nullptr, graph_.get()),
                 "sound filter source");
    media::Check(avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out",
                                              nullptr, nullptr, graph_.get()),
                 "sound filter sink");

    if (outRate_ == 0) {
        outFormat_ = ChooseSampleFormat(encoder_, format);
        outRate_ = ChooseSampleRate(encoder_, options_.sampleRate.value_or(frame->sample_rate));
        AVChannelLayout wanted{};
        if (options_.channels) {
            av_channel_layout_default(&wanted, *options_.channels);
        } else {
            av_channel_layout_copy(&wanted, &frame->ch_layout);
        }
        ChooseChannelLayout(encoder_, wanted, outLayout_);
        av_channel_layout_uninit(&wanted);
    }
    // Sound from before the start of the source's picture is not part of the output.
    const std::string chain = std::string("atrim=start=0,aresample=") + std::to_string(outRate_) +
                              ",aformat=sample_fmts=" + av_get_sample_fmt_name(outFormat_) +
                              ":sample_rates=" + std::to_string(outRate_) +
                              ":channel_layouts=" + LayoutText(outLayout_);

    media::LinkFilterChain(graph_.get(), source_, sink_, chain, "sound filters");

    inRate_ = frame->sample_rate;
    inFormat_ = frame->format;
    av_channel_layout_uninit(&inLayout_);
    av_channel_layout_copy(&inLayout_, &frame->ch_layout);

    if (!encoderReady_ && ready) {
        frameSize_ = ready(outFormat_, outRate_, outLayout_);
        encoderReady_ = true;
    }
    if (frameSize_ > 0) {
        av_buffersink_set_frame_size(sink_, frameSize_);
    }
}

void AudioFilter::Drain(const Output& out) {
    while (true) {
        media::FramePtr filtered = media::MakeFrame();
        const int got = av_buffersink_get_frame(sink_, filtered.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return;
        }
        media::Check(got, "sound filters");
        out(std::move(filtered));
    }
}

void AudioFilter::Push(AVFrame* frame, AVRational timeBase, const Ready& ready, const Output& out) {
    if (!frame) {
        if (sink_) {
            media::Check(av_buffersrc_add_frame_flags(source_, nullptr, 0), "sound filters");
            Drain(out);
        }
        return;
    }
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        // Decoders that do not know the speaker order get the usual one for the count.
        const int count = frame->ch_layout.nb_channels;
        av_channel_layout_uninit(&frame->ch_layout);
        av_channel_layout_default(&frame->ch_layout, count);
    }
    if (!sink_ || frame->sample_rate != inRate_ || frame->format != inFormat_ ||
        av_channel_layout_compare(&frame->ch_layout, &inLayout_) != 0) {
        if (sink_) {
            media::Check(av_buffersrc_add_frame_flags(source_, nullptr, 0), "sound filters");
            Drain(out);
        }
        Build(frame, ready);
    }
    // The graph counts in samples; frames without a time follow on from the last one.
    const AVRational sampleBase{1, frame->sample_rate};
    if (frame->pts != AV_NOPTS_VALUE) {
        frame->pts = av_rescale_q(frame->pts, timeBase, sampleBase);
    } else {
        frame->pts = nextPts_ == AV_NOPTS_VALUE ? 0 : nextPts_;
    }
    nextPts_ = frame->pts + frame->nb_samples;
    media::Check(av_buffersrc_add_frame_flags(source_, frame, 0), "sound filters");
    Drain(out);
}

}  // namespace encoder
