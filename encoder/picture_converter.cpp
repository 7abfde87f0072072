/*
 * Converts decoded pictures to the one size and pixel format set by SetOutput. SetOutput also
 * fixes row layout and sizes a buffer pool for it. Convert calls Prepare, which rebuilds the
 * bicubic scaler only when the source changes, and leaves no scaler when the source already has
 * the output's size and format; such a source is returned as a new reference. Otherwise NewPicture
 * takes a pool buffer and the scaler fills it.
 */
#include "encoder/picture_converter.h"

#include "media/av_error.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace encoder {

namespace {

// Rows start on this boundary, as the scaler's and encoders' vector code likes them.
constexpr int kRowAlign = 64;
// Readers of a picture may run this far past its last byte.
constexpr size_t kPadding = 64;
// The scaler's "unset" chroma position, and the centred position 4:2:0 pictures conventionally
// have between their rows (in 1/256 of a chroma sample).
constexpr int kChromaPositionUnset = -513;
constexpr int kChromaBetweenRows = 128;

// Only non-RGB formats with half-height chroma, such as 4:2:0, get the centred position; for any
// other format the scaler picks its own.
int VerticalChromaPosition(AVPixelFormat format) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    return desc && desc->log2_chroma_h == 1 && !(desc->flags & AV_PIX_FMT_FLAG_RGB)
               ? kChromaBetweenRows
               : kChromaPositionUnset;
}

const char* FormatName(AVPixelFormat format) {
    const char* name = av_get_pix_fmt_name(format);
    return name ? name : "an unknown format";
}

}  // namespace

PictureConverter::~PictureConverter() {
    av_buffer_pool_uninit(&pool_);
}

void PictureConverter::Prepare(const AVFrame& source) {
    // A scaler built for an identical source is reused. SetOutput clears prepared_, so a change of
    // output always rebuilds it.
    if (prepared_ && source.width == sourceWidth_ && source.height == sourceHeight_ &&
        source.format == sourceFormat_ && source.color_range == sourceRange_ &&
        source.colorspace == sourceSpace_) {
        return;
    }
    const auto sourceFormat = static_cast<AVPixelFormat>(source.format);
    sws_.reset();
    prepared_ = false;
    // A source whose width, height and format equal the output's leaves sws_ null, whatever its
    // range or colour space, and Convert passes it through unchanged.
    if (source.width != width_ || source.height != height_ || sourceFormat != format_) {
        SwsContext* sws = sws_alloc_context();
        sws_.reset(sws);
        if (!sws) {
            throw media::MediaError("out of memory");
        }
        av_opt_set_int(sws, "srcw", source.width, 0);
        av_opt_set_int(sws, "srch", source.height, 0);
        av_opt_set_int(sws, "src_format", sourceFormat, 0);
        av_opt_set_int(sws, "dstw", width_, 0);
        av_opt_set_int(sws, "dsth", height_, 0);
        av_opt_set_int(sws, "dst_format", format_, 0);
        av_opt_set_int(sws, "sws_flags", SWS_BICUBIC, 0);
        av_opt_set_int(sws, "src_v_chr_pos", VerticalChromaPosition(sourceFormat), 0);
        av_opt_set_int(sws, "dst_v_chr_pos", VerticalChromaPosition(format_), 0);
        // An unspecified range leaves the scaler's own default for the source.
        if (source.color_range != AVCOL_RANGE_UNSPECIFIED) {
            av_opt_set_int(sws, "src_range", source.color_range == AVCOL_RANGE_JPEG, 0);
        }
        if (sws_init_context(sws, nullptr, nullptr) < 0) {
            throw media::MediaError(std::string("cannot convert pictures from ") +
                                    FormatName(sourceFormat) + " to " + FormatName(format_));
        }
        // The source's own colour matrix, kept in the output.
        int* inverse = nullptr;
        int* table = nullptr;
        int sourceFull = 0, outputFull = 0, brightness = 0, contrast = 0, saturation = 0;
        sws_getColorspaceDetails(sws, &inverse, &sourceFull, &table, &outputFull, &brightness,
                                 &contrast, &saturation);
        // Giving source and output the same coefficients keeps the colour matrix, so only size and
        // format change. The full-range flags, brightness, contrast and saturation stay as the
        // scaler chose them.
        const int* coefficients = sws_getCoefficients(source.colorspace);
        sws_setColorspaceDetails(sws, coefficients, sourceFull, coefficients, outputFull,
                                 brightness, contrast, saturation);
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format_);
        // RGB output has no limited range to state; for other formats the range follows the output
        // full-range flag the scaler settled on.
        outputRange_ = desc && (desc->flags & AV_PIX_FMT_FLAG_RGB) ? AVCOL_RANGE_UNSPECIFIED
                       : outputFull                                ? AVCOL_RANGE_JPEG
                                                                   : AVCOL_RANGE_MPEG;
    }
    prepared_ = true;
    sourceWidth_ = source.width;
    sourceHeight_ = source.height;
    sourceFormat_ = source.format;
    sourceRange_ = source.color_range;
    sourceSpace_ = source.colorspace;
}

void PictureConverter::SetOutput(int width, int height, AVPixelFormat format) {
    if (width != width_ || height != height_ || format != format_) {
        av_buffer_pool_uninit(&pool_);  // pictures still out keep the old pool alive
        prepared_ = false;
        width_ = width;
        height_ = height;
        format_ = format;
        // Line sizes come from the width rounded up to 64. For example, 1918 pixels of yuv420p
        // give 1920 bytes for luma and 960 for each chroma plane.
        media::Check(av_image_fill_linesizes(linesizes_, format, FFALIGN(width, kRowAlign)),
                     "picture layout");
        ptrdiff_t strides[4];
        for (int i = 0; i < 4; ++i) {
            strides[i] = linesizes_[i];
        }
        size_t planes[4] = {};
        media::Check(av_image_fill_plane_sizes(planes, format, height, strides), "picture layout");
        // One pool buffer holds every plane back to back plus padding, and NewPicture splits it
        // with the same line sizes.
        const size_t total = planes[0] + planes[1] + planes[2] + planes[3] + kPadding;
        pool_ = av_buffer_pool_init(total, av_buffer_alloc);
        if (!pool_) {
            throw media::MediaError("out of memory");
        }
    }
}

media::FramePtr PictureConverter::NewPicture() {
    media::FramePtr picture = media::MakeFrame();
    // Storing the pool buffer in buf[0] makes the frame its owner, so freeing the frame returns
    // the buffer to the pool.
    if (!picture || !(picture->buf[0] = av_buffer_pool_get(pool_))) {
        throw media::MediaError("out of memory");
    }
    picture->width = width_;
    picture->height = height_;
    picture->format = format_;
    media::Check(
        av_image_fill_pointers(picture->data, format_, height_, picture->buf[0]->data, linesizes_),
        "picture layout");
    for (int i = 0; i < 4; ++i) {
        picture->linesize[i] = linesizes_[i];
    }
    return picture;
}

media::FramePtr PictureConverter::Convert(const AVFrame& source) {
    Prepare(source);
    if (!sws_) {
        media::FramePtr same = media::MakeFrame();
        if (!same) {
            throw media::MediaError("out of memory");
        }
        media::Check(av_frame_ref(same.get(), &source), "picture");
        return same;
    }
    media::FramePtr picture = NewPicture();
    // Timestamps and other properties come from the source; the range is then replaced by the one
    // the scaler produces.
    media::Check(av_frame_copy_props(picture.get(), &source), "picture");
    picture->color_range = outputRange_;
    media::Check(sws_scale(sws_.get(), source.data, source.linesize, 0, source.height,
                           picture->data, picture->linesize),
                 "scaling");
    return picture;
}

}  // namespace encoder
