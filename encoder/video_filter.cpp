#include "encoder/video_filter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "encoder/codec_setup.h"
#include "media/av_error.h"
#include "media/filter_chain.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

namespace encoder {

namespace {

std::string Rational(AVRational q) {
    return std::to_string(q.num) + "/" + std::to_string(q.den);
}

}  // namespace

VideoFilter::VideoFilter(const EncoderOptions& options, const AVCodec* encoder,
                         AVRational sourceRate)
    : options_(options),
      encoder_(encoder),
      frameRate_(ChooseFrameRate(encoder, options.frameRate, sourceRate)) {}

int VideoFilter::Width() const {
    return av_buffersink_get_w(sink_);
}
int VideoFilter::Height() const {
    return av_buffersink_get_h(sink_);
}
AVPixelFormat VideoFilter::PixelFormat() const {
    return static_cast<AVPixelFormat>(av_buffersink_get_format(sink_));
}
AVRational VideoFilter::SampleAspect() const {
    return av_buffersink_get_sample_aspect_ratio(sink_);
}
AVRational VideoFilter::TimeBase() const {
    return av_buffersink_get_time_base(sink_);
}

void VideoFilter::Build(const AVFrame* frame, AVRational timeBase) {
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) {
        throw media::MediaError("out of memory");
    }
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const char* formatName = av_get_pix_fmt_name(format);
    if (!formatName) {
        throw media::MediaError("the decoded picture has no known pixel format");
    }
    AVRational sar = frame->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0) {
        sar = AVRational{1, 1};
    }
    const std::string sourceArgs = "video_size=" + std::to_string(frame->width) + "x" +
                                   std::to_string(frame->height) + ":pix_fmt=" + formatName +
                                   ":time_base=" + Rational(timeBase) +
                                   ":pixel_aspect=" + Rational(sar);
    media::Check(avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in",
                                              sourceArgs.c_str(), nullptr, graph_.get()),
                 "picture filter source");
    media::Check(avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out",
                                              nullptr, nullptr, graph_.get()),
                 "picture filter sink");

    int width = frame->width;
    int height = frame->height;
    if (lockedSize_) {
        width = lockedSize_->first;
        height = lockedSize_->second;
    } else if (options_.size) {
        width = options_.size->width;
        height = options_.size->height;
    }
    const AVPixelFormat target = ChoosePixelFormat(encoder_, format, options_.pixelFormat);
    // Encoders refuse sizes that are not whole steps of theirs; the nearest smaller size
    // loses a line or two at the edge instead of the whole conversion.
    const SizeStep step = ChooseSizeStep(encoder_, target);
    width = std::max(step.width, width / step.width * step.width);
    height = std::max(step.height, height / step.height * step.height);
    std::string chain;
    if (width != frame->width || height != frame->height) {
        chain +=
            "scale=w=" + std::to_string(width) + ":h=" + std::to_string(height) + ":flags=bicubic,";
    }
    // A constant frame rate suits every container and every encoder.
    chain += "fps=fps=" + Rational(frameRate_) + ",";
    if (options_.aspect) {
        AVRational outSar =
            av_d2q(av_q2d(*options_.aspect) * height / static_cast<double>(width), 255);
        chain += "setsar=sar=" + Rational(outSar) + ":max=255,";
    }
    chain += std::string("format=pix_fmts=") + av_get_pix_fmt_name(target);

    media::LinkFilterChain(graph_.get(), source_, sink_, chain, "picture filters");

    inWidth_ = frame->width;
    inHeight_ = frame->height;
    inFormat_ = frame->format;
    lockedSize_ = std::make_pair(Width(), Height());
}

void VideoFilter::Drain(const Output& out) {
    while (true) {
        media::FramePtr filtered = media::MakeFrame();
        const int got = av_buffersink_get_frame(sink_, filtered.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return;
        }
        media::Check(got, "picture filters");
        out(std::move(filtered));
    }
}

void VideoFilter::Close(const Output& out) {
    // The stream ends when the last picture has been shown for its duration; ending it at
    // that picture's start would make the frame-rate filter drop it.
    if (lastPts_ == AV_NOPTS_VALUE) {
        media::Check(av_buffersrc_add_frame_flags(source_, nullptr, 0), "picture filters");
    } else {
        media::Check(av_buffersrc_close(source_, lastPts_ + lastDuration_, AV_BUFFERSRC_FLAG_PUSH),
                     "picture filters");
    }
    Drain(out);
}

void VideoFilter::Push(AVFrame* frame, AVRational timeBase, const Output& out) {
    if (!frame) {
        if (sink_) {
            Close(out);
        }
        return;
    }
    if (!sink_ || frame->width != inWidth_ || frame->height != inHeight_ ||
        frame->format != inFormat_) {
        if (sink_) {
            Close(out);
        }
        Build(frame, timeBase);
    }
    if (frame->pts != AV_NOPTS_VALUE) {
        int64_t duration = frame->pkt_duration;
        if (duration <= 0 && lastPts_ != AV_NOPTS_VALUE && frame->pts > lastPts_) {
            duration = frame->pts - lastPts_;
        }
        if (duration <= 0) {
            duration = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(frameRate_), timeBase));
        }
        lastPts_ = frame->pts;
        lastDuration_ = duration;
    }
    media::Check(av_buffersrc_add_frame_flags(source_, frame, 0), "picture filters");
    Drain(out);
}

}  // namespace encoder
