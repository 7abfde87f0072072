/*
 * Turns decoded pictures into the ones the rest of the program shows or encodes. KindOfStream
 * reads a stream's orientation, codec, field order, rate and colour once. CleanPictures::Push then
 * either hands a picture straight on or sends it through a PictureFilter built for its size,
 * format, time base and deinterlacing, rebuilding that filter whenever these change. Filtered
 * pictures leave through Drain, which applies FieldOrderRepair when fields are kept and the
 * picture is flipped vertically. Every picture passes Emit, where an optional ToneMapper acts
 * last.
 */
#include "media/clean_pictures.h"

#include <cstring>

#include "media/av_compat.h"
#include "media/av_error.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace media {

SourcePictureKind KindOfStream(const AVStream* stream) {
    SourcePictureKind kind;
    kind.orientation = StreamOrientation(stream);
    kind.codec = stream->codecpar->codec_id;
    kind.fieldOrder = stream->codecpar->field_order;
    kind.frameRate = stream->avg_frame_rate;
    kind.colour = ColourOfStream(*stream);
    return kind;
}

FramePtr FieldOrderRepair::Repair(FramePtr picture) {
    const auto format = static_cast<AVPixelFormat>(picture->format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    // Progressive, odd-height or undescribed pictures pass untouched and break the chain, so the
    // next interlaced picture starts afresh with no earlier picture to borrow from.
    if (!FrameIsInterlaced(*picture) || picture->height % 2 != 0 || !desc) {
        previous_.reset();
        return picture;
    }
    if (previous_ && (previous_->width != picture->width || previous_->height != picture->height ||
                      previous_->format != picture->format)) {
        previous_.reset();
    }
    FramePtr asItCame(av_frame_clone(picture.get()));
    // Shared with the decoder, which may still refer to it: written into a copy.
    if (!asItCame || av_frame_make_writable(picture.get()) < 0) {
        throw MediaError("out of memory");
    }
    const int firstParity = FrameTopFieldFirst(*picture) ? 0 : 1;
    const bool yuv = !(desc->flags & AV_PIX_FMT_FLAG_RGB);
    for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
        // Only the chroma planes of YUV formats are shortened: for yuv420p at 480 lines, planes 1
        // and 2 have 240.
        const int shift = yuv && (plane == 1 || plane == 2) ? desc->log2_chroma_h : 0;
        const int lines = AV_CEIL_RSHIFT(picture->height, shift);
        const int bytes = av_image_get_linesize(format, picture->width, plane);
        for (int y = firstParity; y < lines; y += 2) {
            // With no earlier picture, each replaced line copies its neighbour below, or the one
            // above at the last line.
            const uint8_t* from = previous_
                                      ? previous_->data[plane] + y * previous_->linesize[plane]
                                      : picture->data[plane] + (y + 1 < lines ? y + 1 : y - 1) *
                                                                   picture->linesize[plane];
            std::memcpy(picture->data[plane] + y * picture->linesize[plane], from,
                        static_cast<size_t>(bytes));
        }
    }
    previous_ = std::move(asItCame);
    return picture;
}

void CleanPictures::MakeOrdinary(bool ordinary) {
    if (ordinary && kind_.colour.Hdr()) {
        // An existing mapper is kept rather than rebuilt when this is called again.
        if (!toneMapper_) {
            toneMapper_ = std::make_unique<ToneMapper>(kind_.colour);
        }
    } else {
        toneMapper_.reset();
    }
}

void CleanPictures::Emit(FramePtr picture, AVRational timeBase, const Output& out) {
    if (toneMapper_) {
        picture = toneMapper_->Map(*picture);
    }
    out(std::move(picture), timeBase);
}

void CleanPictures::Drain(const Output& out) {
    const bool repair = keepFields_ && setup_.orientation.FlipsVertically();
    while (FramePtr done = filter_->Receive()) {
        Emit(repair ? repair_.Repair(std::move(done)) : std::move(done), setup_.timeBase, out);
    }
}

void CleanPictures::Push(AVFrame* frame, AVRational timeBase, const Output& out) {
    if (!frame) {
        if (filter_) {
            filter_->Send(nullptr);
            Drain(out);
            filter_.reset();
        }
        return;
    }
    // Once one interlaced picture is seen, fieldsSeen_ stays true, so later progressive pictures
    // also go through the deinterlacer.
    if (!keepFields_ && PictureIsInterlaced(*frame, kind_.codec, kind_.fieldOrder)) {
        fieldsSeen_ = true;
    }
    PictureFilterSetup wanted = SetupFor(*frame, timeBase, kind_.frameRate);
    wanted.orientation = kind_.orientation;
    wanted.deinterlace = fieldsSeen_;
    // With no filter open, no deinterlacing and an upright orientation, the picture's references
    // move into a new frame and skip the filter entirely.
    if (!filter_ && !wanted.deinterlace && wanted.orientation.Upright()) {
        FramePtr same = MakeFrame();
        if (!same) {
            throw MediaError("out of memory");
        }
        av_frame_move_ref(same.get(), frame);
        Emit(std::move(same), timeBase, out);
        return;
    }
    if (filter_ && (wanted.width != setup_.width || wanted.height != setup_.height ||
                    wanted.format != setup_.format || wanted.deinterlace != setup_.deinterlace ||
                    av_cmp_q(wanted.timeBase, setup_.timeBase) != 0)) {
        // The filters are set up for one kind of picture; what they hold goes on first.
        filter_->Send(nullptr);
        Drain(out);
        filter_.reset();
    }
    if (!filter_) {
        filter_ = OpenPictureFilter(wanted);
        setup_ = wanted;
    }
    filter_->Send(frame);
    Drain(out);
}

}  // namespace media
