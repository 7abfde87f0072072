// What travels between the pipeline threads, and the run's shared failure state.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "encoder/bounded_queue.h"
#include "media/ff_ptr.h"
#include "media/picture_colour.h"

namespace encoder {

enum class MediaKind { Video, Audio, Subtitle };

// A decoded frame (pts relative to the source's start, in timeBase) or a decoded subtitle
// (times in microseconds relative to the source's start).
struct DecodedItem {
    MediaKind kind = MediaKind::Video;
    media::FramePtr frame;
    AVRational timeBase{1, 1};
    media::SubtitlePtr subtitle;
    int64_t subtitleStartUs = 0;
    int64_t subtitleEndUs = -1;  // -1: until the next subtitle
};

// A frame ready for its encoder (formatted by the filters, pts in the encoder's time base).
struct FilteredItem {
    MediaKind kind = MediaKind::Video;
    media::FramePtr frame;
};

using DecodedQueue = BoundedQueue<DecodedItem>;
using FilteredQueue = BoundedQueue<FilteredItem>;

// The first failure of any thread stops all of them.
class RunStatus {
  public:
    void OnAbort(std::function<void()> action) {
        std::lock_guard lock(mutex_);
        abortActions_.push_back(std::move(action));
    }

    void Fail(const std::string& message) {
        std::vector<std::function<void()>> actions;
        {
            std::lock_guard lock(mutex_);
            if (failed_) {
                return;
            }
            failed_ = true;
            message_ = message;
            actions = abortActions_;
        }
        for (auto& action : actions) {
            action();
        }
    }

    bool Failed() const {
        std::lock_guard lock(mutex_);
        return failed_;
    }

    std::string Message() const {
        std::lock_guard lock(mutex_);
        return message_;
    }

  private:
    mutable std::mutex mutex_;
    bool failed_ = false;
    std::string message_;
    std::vector<std::function<void()>> abortActions_;
};

}  // namespace encoder

namespace encoder {

// The encoders, opened by the filter thread once the formats are known and used by the
// encoding threads; the muxer asks which exist while the filter thread may be opening one.
class OutputEncoders {
  public:
    AVCodecContext* Get(MediaKind kind) const {
        std::lock_guard lock(mutex_);
        return kind == MediaKind::Video ? video_.get() : audio_.get();
    }
    AVCodecContext* Set(MediaKind kind, media::CodecContextPtr encoder) {
        std::lock_guard lock(mutex_);
        auto& slot = kind == MediaKind::Video ? video_ : audio_;
        slot = std::move(encoder);
        return slot.get();
    }
    // Further video encoders with the same settings, for chunked encoding.
    void SetVideoChunking(std::vector<media::CodecContextPtr> extraInstances, int framesPerChunk) {
        std::lock_guard lock(mutex_);
        extraVideo_ = std::move(extraInstances);
        framesPerChunk_ = framesPerChunk;
    }
    // The video encoder first, then the extra instances.
    std::vector<AVCodecContext*> VideoInstances() const {
        std::lock_guard lock(mutex_);
        std::vector<AVCodecContext*> all{video_.get()};
        for (const auto& extra : extraVideo_) {
            all.push_back(extra.get());
        }
        return all;
    }
    int FramesPerChunk() const {
        std::lock_guard lock(mutex_);
        return framesPerChunk_;
    }
    // HDR kept: what the video stream states beside the stream (set before the encoder).
    void SetVideoHdr(const media::PictureColour& colour) {
        std::lock_guard lock(mutex_);
        videoHdr_ = colour;
    }
    std::optional<media::PictureColour> VideoHdr() const {
        std::lock_guard lock(mutex_);
        return videoHdr_;
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        extraVideo_.clear();
        video_.reset();
        audio_.reset();
    }

  private:
    mutable std::mutex mutex_;
    media::CodecContextPtr video_;
    media::CodecContextPtr audio_;
    std::vector<media::CodecContextPtr> extraVideo_;
    int framesPerChunk_ = 0;
    std::optional<media::PictureColour> videoHdr_;
};

}  // namespace encoder
