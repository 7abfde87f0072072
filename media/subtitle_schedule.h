// Subpictures are decoded ahead of the pictures they belong on; the schedule keeps each one
// until its time is over and draws it into every picture inside its display window.
#pragma once

#include <cstdint>
#include <vector>

#include "media/ff_ptr.h"

namespace media {

// The display window of a decoded subpicture in microseconds on the stream's clock. The
// packet's time stands in when the decoder gives none; false when neither has one. endUs is
// -1 when the subpicture has no stop time of its own (it is shown until the next one).
bool SubtitleWindow(const AVSubtitle& subtitle, int64_t packetPts, AVRational timeBase,
                    int64_t& startUs, int64_t& endUs);

class SubtitleSchedule {
  public:
    // A new subpicture ends every one still open before it.
    void Add(int64_t startUs, int64_t endUs, SubtitlePtr subtitle);
    // Forgets what is over at timeUs and blends what is showing into the frame, which is made
    // writable first (decoded frames are usually shared with the decoder).
    void Draw(AVFrame* frame, int64_t timeUs);
    void Clear() { shown_.clear(); }
    bool Empty() const { return shown_.empty(); }

  private:
    struct Shown {
        int64_t startUs;
        int64_t endUs;  // -1: until the next one
        SubtitlePtr subtitle;
    };
    std::vector<Shown> shown_;
};

}  // namespace media
