// Second pipeline thread: draws subtitles into the picture, runs the filters, opens the
// encoders once the formats are known, and applies the duration limit.
#pragma once

#include <atomic>
#include <vector>

#include "encoder/audio_filter.h"
#include "encoder/pipeline_types.h"
#include "encoder/stream_plan.h"
#include "encoder/video_filter.h"
#include "media/subtitle_schedule.h"

namespace encoder {

class FilterStage {
  public:
    // The stage stores references to everything it is given, so the options, plan, encoders,
    // queues, status and flag must all outlive it.
    FilterStage(const EncoderOptions& options, const StreamPlan& plan, AVRational sourceFrameRate,
                const media::SourcePictureKind& sourcePictures, bool globalHeader,
                OutputEncoders& encoders, DecodedQueue& in, FilteredQueue& pictures,
                FilteredQueue& sounds, RunStatus& status, std::atomic<bool>& enough);

    void Run();

  private:
    bool HandleVideo(DecodedItem& item);
    bool HandleAudio(DecodedItem& item);
    void AddSubtitle(DecodedItem& item);
    void OpenVideoEncoders();
    bool EmitVideo(media::FramePtr frame);
    bool EmitAudio(media::FramePtr frame);
    void Flush();
    void UpdateEnough();

    const EncoderOptions& options_;
    const StreamPlan& plan_;
    bool globalHeader_;
    OutputEncoders& encoders_;
    DecodedQueue& in_;
    FilteredQueue& pictures_;
    FilteredQueue& sounds_;
    RunStatus& status_;
    // A reference to a flag owned elsewhere and read by other threads, hence atomic.
    std::atomic<bool>& enough_;
    // The filters start empty and are only built later, which std::optional allows without a
    // default-constructed filter.
    std::optional<VideoFilter> video_;
    std::optional<AudioFilter> audio_;
    media::SubtitleSchedule subtitles_;
    // Each stream's end is tracked separately, so one stream can finish while the other still
    // runs.
    bool videoDone_ = false;
    bool audioDone_ = false;
    bool pushFailed_ = false;
};

}  // namespace encoder
