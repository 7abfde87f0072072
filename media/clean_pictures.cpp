#include "media/clean_pictures.h"

#include "media/av_error.h"

namespace media {

SourcePictureKind KindOfStream(const AVStream* stream) {
    SourcePictureKind kind;
    kind.orientation = StreamOrientation(stream);
    kind.codec = stream->codecpar->codec_id;
    kind.fieldOrder = stream->codecpar->field_order;
    kind.frameRate = stream->avg_frame_rate;
    return kind;
}

void CleanPictures::Drain(const Output& out) {
    while (FramePtr done = filter_->Receive()) {
        out(std::move(done), setup_.timeBase);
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
    if (!keepFields_ && PictureIsInterlaced(*frame, kind_.codec, kind_.fieldOrder)) {
        fieldsSeen_ = true;
    }
    PictureFilterSetup wanted = SetupFor(*frame, timeBase, kind_.frameRate);
    wanted.orientation = kind_.orientation;
    wanted.deinterlace = fieldsSeen_;
    if (!filter_ && !wanted.deinterlace && wanted.orientation.Upright()) {
        FramePtr same = MakeFrame();
        if (!same) {
            throw MediaError("out of memory");
        }
        av_frame_move_ref(same.get(), frame);
        out(std::move(same), timeBase);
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
