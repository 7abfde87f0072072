#include "encoder/video_filter.h"

#include <algorithm>

#include "encoder/codec_setup.h"
#include "media/av_compat.h"
#include "media/av_error.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace encoder {

namespace {

constexpr int kMaxAspectTerm = 255;

media::SourcePictureKind Applied(const EncoderOptions& options, media::SourcePictureKind source) {
    if (options.noAutorotate) {
        source.orientation = {};
    }
    return source;
}

// Encoders whose streams state HDR's transfer and metadata, given 10-bit pictures.
bool CarriesHdr(const AVCodec* encoder) {
    if (!encoder || (encoder->id != AV_CODEC_ID_HEVC && encoder->id != AV_CODEC_ID_AV1 &&
                     encoder->id != AV_CODEC_ID_VP9)) {
        return false;
    }
    if (const AVPixelFormat* list = media::EncoderPixelFormats(*encoder)) {
        for (const AVPixelFormat* p = list; *p != AV_PIX_FMT_NONE; ++p) {
            if (*p == AV_PIX_FMT_YUV420P10LE) {
                return true;
            }
        }
    }
    return false;
}

// The 8-bit format with the chroma of a decoded one: an ordinary picture made from a 4:2:0
// HDR one stays 4:2:0, as players expect.
AVPixelFormat OrdinaryFormat(AVPixelFormat decoded) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(decoded);
    if (desc && desc->log2_chroma_w == 1 && desc->log2_chroma_h == 1) {
        return AV_PIX_FMT_YUV420P;
    }
    if (desc && desc->log2_chroma_w == 1 && desc->log2_chroma_h == 0) {
        return AV_PIX_FMT_YUV422P;
    }
    return AV_PIX_FMT_YUV444P;
}

int64_t ToSlot(int64_t pts, AVRational timeBase, AVRational slotBase) {
    if (pts == AV_NOPTS_VALUE) {
        return AV_NOPTS_VALUE;
    }
    return av_rescale_q_rnd(pts, timeBase, slotBase,
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

}  // namespace

VideoFilter::VideoFilter(const EncoderOptions& options, const AVCodec* encoder,
                         AVRational sourceRate, const media::SourcePictureKind& source)
    : options_(options),
      encoder_(encoder),
      frameRate_(ChooseFrameRate(encoder, options.frameRate, sourceRate)),
      clean_(Applied(options, source)) {
    if (const std::string refusal = media::ToneMappingRefusal(source.colour); !refusal.empty()) {
        throw media::MediaError(refusal);
    }
    keepHdr_ = source.colour.Hdr() && options.keepHdr && CarriesHdr(encoder);
    clean_.MakeOrdinary(source.colour.Hdr() && !keepHdr_);
}

void VideoFilter::DecideColour(const AVFrame& first) {
    decodedFormat_ = static_cast<AVPixelFormat>(first.format);
    if (clean_.MakesOrdinary()) {
        media::PictureColour ordinary;
        ordinary.primaries = AVCOL_PRI_BT709;
        ordinary.transfer = AVCOL_TRC_BT709;
        ordinary.matrix = AVCOL_SPC_BT709;
        ordinary.range = AVCOL_RANGE_MPEG;
        outputColour_ = ordinary;
    } else if (keepHdr_) {
        media::PictureColour kept = clean_.Colour();
        media::AddPictureColour(kept, first);
        outputColour_ = kept;
    }
}

void VideoFilter::DecideFields(const AVFrame& first) {
    // A disc format or an interlaced encode at the source's height keeps the fields; any
    // other output would show their combing, or blur it into double edges when scaled.
    const media::PictureOrientation& orientation = clean_.Orientation();
    const int uprightHeight = orientation.SwapsSides() ? first.width : first.height;
    const bool sameHeight = !options_.size || options_.size->height == uprightHeight;
    clean_.KeepFields((options_.discTarget || options_.interlacedEncode) && sameHeight &&
                      !orientation.SwapsSides());
    fieldsDecided_ = true;
}

void VideoFilter::ChooseOutput(const AVFrame& frame) {
    int width = frame.width;
    int height = frame.height;
    if (options_.size) {
        width = options_.size->width;
        height = options_.size->height;
    }
    if (keepHdr_) {
        // The profile's 8-bit format would throw away what makes the picture HDR.
        format_ = ChoosePixelFormat(encoder_, decodedFormat_, {});
    } else if (clean_.MakesOrdinary() && options_.pixelFormat.empty()) {
        format_ = ChoosePixelFormat(encoder_, OrdinaryFormat(decodedFormat_), {});
    } else {
        format_ = ChoosePixelFormat(encoder_, static_cast<AVPixelFormat>(frame.format),
                                    options_.pixelFormat);
    }
    // Encoders refuse sizes that are not whole steps of theirs; the nearest smaller size
    // loses a line or two at the edge instead of the whole conversion.
    const SizeStep step = ChooseSizeStep(encoder_, format_);
    width_ = std::max(step.width, width / step.width * step.width);
    height_ = std::max(step.height, height / step.height * step.height);
    converter_.SetOutput(width_, height_, format_);
}

AVRational VideoFilter::SampleAspectOf(const AVFrame& picture) const {
    if (options_.aspect) {
        AVRational sar = av_d2q(av_q2d(*options_.aspect) * height_ / static_cast<double>(width_),
                                kMaxAspectTerm);
        av_reduce(&sar.num, &sar.den, sar.num, sar.den, kMaxAspectTerm);
        return sar;
    }
    AVRational sar = picture.sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0) {
        sar = AVRational{1, 1};
    }
    if (width_ == picture.width && height_ == picture.height) {
        return sar;
    }
    // Scaling keeps the picture's shape: the pixels change shape instead.
    return av_mul_q(AVRational{height_ * picture.width, width_ * picture.height}, sar);
}

void VideoFilter::Show(const AVFrame& picture, int64_t slot, const Output& out) {
    media::FramePtr shown(av_frame_clone(&picture));
    if (!shown) {
        throw media::MediaError("out of memory");
    }
    shown->pts = slot;
    shown->pkt_dts = AV_NOPTS_VALUE;
    out(std::move(shown));
}

void VideoFilter::Push(AVFrame* frame, AVRational timeBase, const Output& out) {
    const auto take = [&](media::FramePtr picture, AVRational pictureTimeBase) {
        Take(std::move(picture), pictureTimeBase, out);
    };
    if (!frame) {
        clean_.Push(nullptr, timeBase, take);
        Take(nullptr, timeBase, out);
        return;
    }
    if (!av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format)) || frame->width <= 0 ||
        frame->height <= 0) {
        throw media::MediaError("the decoded picture has no known pixel format");
    }
    if (!fieldsDecided_) {
        DecideFields(*frame);
        DecideColour(*frame);
    }
    clean_.Push(frame, timeBase, take);
}

void VideoFilter::Take(media::FramePtr picture, AVRational timeBase, const Output& out) {
    AVFrame* frame = picture.get();
    const AVRational slotBase = TimeBase();
    const auto show = [&](const AVFrame& shown, int64_t slot) { Show(shown, slot, out); };
    if (!frame) {
        // The stream ends when the last picture has been shown for its duration; ending it at
        // that picture's start would drop it.
        const int64_t end = lastPts_ == AV_NOPTS_VALUE
                                ? AV_NOPTS_VALUE
                                : ToSlot(lastPts_ + lastDuration_, lastTimeBase_, slotBase);
        rate_.Finish(end, show);
        return;
    }
    if (!Configured()) {
        ChooseOutput(*frame);
    }
    if (frame->pts != AV_NOPTS_VALUE) {
        int64_t duration = media::FrameDuration(*frame);
        if (duration <= 0 && lastPts_ != AV_NOPTS_VALUE && av_cmp_q(timeBase, lastTimeBase_) == 0 &&
            frame->pts > lastPts_) {
            duration = frame->pts - lastPts_;
        }
        if (duration <= 0) {
            duration = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(frameRate_), timeBase));
        }
        lastPts_ = frame->pts;
        lastDuration_ = duration;
        lastTimeBase_ = timeBase;
    }
    const int64_t slot = ToSlot(frame->pts, timeBase, slotBase);
    media::FramePtr converted = converter_.Convert(*frame);
    sampleAspect_ = SampleAspectOf(*frame);
    converted->sample_aspect_ratio = sampleAspect_;
    av_frame_unref(frame);  // the decoder's picture is free for the next one
    rate_.Push(std::move(converted), slot, show);
}

}  // namespace encoder
