/*
 * Decoded pictures flow from Decode or Finish through Receive, which drains the codec, into Clean,
 * which passes them through the cleaning filters, then into Take, which times them and holds them
 * back until a keyframe and the seek target, and finally into Send, which draws subpictures and
 * scales for the panel before calling deliver. A false from deliver stops that chain at once.
 * Restart clears the codec, filters, subpictures and the timing state (nextUs_, waitKey_, fromUs_,
 * passedOver_) that Take keeps between pictures; sector_ is kept.
 */
#include "external/preview/picture_decoder.h"

#include <utility>
#include <vector>

#include "media/av_compat.h"
#include "media/vts_source.h"

namespace preview {

namespace {

bool IsKeyframe(const AVFrame* frame) {
    return media::FrameIsKey(*frame) || frame->pict_type == AV_PICTURE_TYPE_I;
}

}  // namespace

bool PictureDecoder::Decode(const AVPacket* packet, QSize panel, const Deliver& deliver) {
    // A damaged packet costs its pictures; the decoder finds its feet again by itself.
    media::SendPacketWithPosition(*stream_.decoder, packet);
    return Receive(panel, deliver);
}

void PictureDecoder::AddSubtitle(int64_t startUs, int64_t endUs, media::SubtitlePtr subtitle) {
    subtitles_.Add(startUs, endUs, std::move(subtitle));
}

void PictureDecoder::Restart(int64_t targetUs) {
    avcodec_flush_buffers(stream_.decoder.get());
    clean_.Reset();
    subtitles_.Clear();
    nextUs_ = AV_NOPTS_VALUE;
    waitKey_ = true;
    fromUs_ = targetUs;
    passedOver_.reset();
}

// The nullptr to Decode drains the codec and the nullptr to Clean drains the filters, in that
// order, so that pictures still inside the codec pass through the filters first.
bool PictureDecoder::Finish(QSize panel, const Deliver& deliver) {
    if (!Decode(nullptr, panel, deliver) || !Clean(nullptr, panel, deliver)) {
        return false;
    }
    // A seek to the very end still shows a picture: the last one there is.
    if (passedOver_) {
        // Clearing the target lets any picture after this one through too.
        fromUs_ = INT64_MIN;
        return Send(*std::exchange(passedOver_, std::nullopt), panel, deliver);
    }
    return true;
}

bool PictureDecoder::Receive(QSize panel, const Deliver& deliver) {
    while (true) {
        media::FramePtr frame = media::MakeFrame();
        // A negative result means the codec wants more input or is drained; either way this round
        // is done, and not being able to allocate a frame also ends it.
        if (!frame || avcodec_receive_frame(stream_.decoder.get(), frame.get()) < 0) {
            return true;
        }
        frame->pts = frame->best_effort_timestamp;
        if (!Clean(std::move(frame), panel, deliver)) {
            return false;
        }
    }
}

bool PictureDecoder::Clean(media::FramePtr frame, QSize panel, const Deliver& deliver) {
    if (filtersFailed_) {
        // A flush (nullptr) has nothing held in the filters once they have failed.
        return !frame || Take(std::move(frame), panel, deliver);
    }
    std::vector<media::FramePtr> ready;
    try {
        clean_.Push(frame.get(), stream_.timeBase,
                    [&](media::FramePtr done, AVRational) { ready.push_back(std::move(done)); });
    } catch (const std::exception&) {
        // Without the filter plug-in a preview still shows the pictures, as stored.
        filtersFailed_ = true;
        // A nullptr flush or a frame without data is not handed on.
        if (frame && frame->buf[0]) {
            ready.push_back(std::move(frame));
        }
    }
    for (media::FramePtr& done : ready) {
        if (!Take(std::move(done), panel, deliver)) {
            return false;
        }
    }
    return true;
}

bool PictureDecoder::Take(media::FramePtr frame, QSize panel, const Deliver& deliver) {
    const int64_t ts = frame->pts;
    // The timestamp is rescaled to microseconds and made relative to startUs; without one, the
    // picture follows on from where the last one ended. For example, pts 180000 at 1/90000 with
    // startUs 1000000 gives 2000000 - 1000000 = 1000000.
    int64_t ptsUs = ts != AV_NOPTS_VALUE
                        ? av_rescale_q(ts, stream_.timeBase, AV_TIME_BASE_Q) - stream_.startUs
                        : nextUs_;
    if (ptsUs == AV_NOPTS_VALUE) {
        ptsUs = 0;
    }
    const int64_t duration = media::FrameDuration(*frame);
    const int64_t durationUs =
        duration > 0 ? av_rescale_q(duration, stream_.timeBase, AV_TIME_BASE_Q) : stream_.frameUs;
    nextUs_ = ptsUs + durationUs;
    // The packet's byte position says where on the disc (or in the file) the picture is.
    if (const int64_t position = media::FramePacketPosition(*frame); position >= 0) {
        // A negative position keeps the last known sector.
        sector_ =
            stream_.firstSector + static_cast<int32_t>(position / media::VtsSource::kSectorBytes);
    }
    if (waitKey_) {
        if (!IsKeyframe(frame.get())) {
            return true;  // would show the grey of missing references
        }
        waitKey_ = false;
    }
    Picture picture;
    picture.sampleAspect =
        frame->sample_aspect_ratio.num > 0 ? frame->sample_aspect_ratio : stream_.sampleAspect;
    picture.frame = std::move(frame);
    picture.ptsUs = ptsUs;
    picture.durationUs = durationUs;
    picture.sector = sector_ >= 0 ? sector_ : stream_.firstSector;
    // Each earlier picture replaces the one held before it. With target 5000000, a picture at
    // 4960000 lasting 40000 ends exactly at the target and is passed over; the one at 5000000 is
    // sent.
    if (ptsUs + durationUs <= fromUs_) {
        passedOver_ = std::move(picture);  // before the seek's target
        return true;
    }
    fromUs_ = INT64_MIN;
    passedOver_.reset();
    return Send(std::move(picture), panel, deliver);
}

bool PictureDecoder::Send(Picture picture, QSize panel, const Deliver& deliver) {
    if (!subtitles_.Empty()) {
        // Subpicture times are on the source's clock, so startUs is added back.
        subtitles_.Draw(picture.frame.get(), picture.ptsUs + stream_.startUs);
    }
    // A failed scale leaves panelImage null; the picture is still delivered.
    picture.panelImage = scaler_.ToPanel(picture.frame.get(), picture.sampleAspect, panel);
    return deliver(std::move(picture));
}

}  // namespace preview
