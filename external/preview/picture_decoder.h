// Decodes the picture stream on the player's picture thread: turns the pictures upright,
// deinterlaces them and makes HDR ones ordinary as a conversion would, waits for a keyframe and the
// target after a seek, draws the subpictures in, and scales each picture for the panel.
#pragma once

#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>

#include "external/preview/picture.h"
#include "external/preview/picture_scaler.h"
#include "media/clean_pictures.h"
#include "media/ff_ptr.h"
#include "media/subtitle_schedule.h"

namespace preview {

// What the reader knows about the picture stream when it opens the source.
struct PictureStream {
    media::CodecContextPtr decoder;
    AVRational timeBase{1, 90000};
    AVRational sampleAspect{0, 1};  // of the upright picture
    media::SourcePictureKind kind;  // its display matrix and fields
    int64_t frameUs = 40000;        // one picture's time when the stream does not say
    int64_t startUs = 0;            // the source's first time: pictures are timed from here
    int32_t firstSector = 0;        // where a DVD range starts (0 for a file)
};

class PictureDecoder {
  public:
    // Hands a picture on; false when it is no longer wanted (a seek or a stop).
    using Deliver = std::function<bool(Picture&&)>;

    // HDR pictures are shown made ordinary, as a conversion to an ordinary profile makes them.
    explicit PictureDecoder(PictureStream stream)
        : stream_(std::move(stream)), clean_(stream_.kind) {
        clean_.MakeOrdinary(true);
    }

    // False when a picture was refused; the rest of the packet is then dropped.
    bool Decode(const AVPacket* packet, QSize panel, const Deliver& deliver);
    // Subpicture times are on the source's clock, like the packets'.
    void AddSubtitle(int64_t startUs, int64_t endUs, media::SubtitlePtr subtitle);
    // After a seek: the decoder forgets the old position and shows the first picture at or
    // after targetUs (from the range's start); INT64_MIN shows whatever comes first.
    void Restart(int64_t targetUs);
    // The source has ended: what the decoder still holds, or at least the last picture.
    bool Finish(QSize panel, const Deliver& deliver);

  private:
    bool Receive(QSize panel, const Deliver& deliver);
    // Through the turning and deinterlacing filters; nullptr hands on what they hold.
    bool Clean(media::FramePtr frame, QSize panel, const Deliver& deliver);
    bool Take(media::FramePtr frame, QSize panel, const Deliver& deliver);
    bool Send(Picture picture, QSize panel, const Deliver& deliver);

    PictureStream stream_;
    media::SubtitleSchedule subtitles_;
    PictureScaler scaler_;
    media::CleanPictures clean_;
    bool filtersFailed_ = false;  // then the pictures are shown as stored
    int64_t nextUs_ = AV_NOPTS_VALUE;
    int32_t sector_ = -1;
    bool waitKey_ = true;
    int64_t fromUs_ = INT64_MIN;
    // The last picture passed over on the way to a target, shown if the range ends first.
    std::optional<Picture> passedOver_;
};

}  // namespace preview
