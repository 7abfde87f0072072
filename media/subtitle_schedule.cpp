/*
 * Turns a decoded subpicture's timing into a window in microseconds and keeps the subpictures
 * waiting to be shown. Add closes any earlier window that is still open, and Draw drops the
 * windows that are over and blends the started ones into a frame in the order they were added.
 */
#include "media/subtitle_schedule.h"

#include <cstdint>

#include "media/subtitle_blend.h"

namespace media {

bool SubtitleWindow(const AVSubtitle& subtitle, int64_t packetPts, AVRational timeBase,
                    int64_t& startUs, int64_t& endUs) {
    // AVSubtitle's pts is already in AV_TIME_BASE units, which are microseconds.
    int64_t baseUs = subtitle.pts;
    if (baseUs == AV_NOPTS_VALUE && packetPts != AV_NOPTS_VALUE) {
        baseUs = av_rescale_q(packetPts, timeBase, AV_TIME_BASE_Q);
    }
    if (baseUs == AV_NOPTS_VALUE) {
        return false;
    }
    // Display times are milliseconds after the base. Example: base 2,000,000 and start 500 give
    // 2,500,000.
    startUs = baseUs + int64_t{subtitle.start_display_time} * 1000;
    endUs = -1;
    // No stop time (or a nonsensical one) means: shown until the next subpicture.
    if (subtitle.end_display_time > subtitle.start_display_time &&
        subtitle.end_display_time != UINT32_MAX) {
        endUs = baseUs + int64_t{subtitle.end_display_time} * 1000;
    }
    return true;
}

void SubtitleSchedule::Add(int64_t startUs, int64_t endUs, SubtitlePtr subtitle) {
    for (Shown& shown : shown_) {
        // Open-ended windows, and windows running past the new start, are cut at the new start.
        if (shown.endUs < 0 || shown.endUs > startUs) {
            shown.endUs = startUs;
        }
    }
    shown_.push_back(Shown{startUs, endUs, std::move(subtitle)});
}

void SubtitleSchedule::Draw(AVFrame* frame, int64_t timeUs) {
    // Subpictures that have not started yet stay in the schedule.
    std::erase_if(shown_, [&](const Shown& s) { return s.endUs >= 0 && s.endUs <= timeUs; });
    for (const Shown& shown : shown_) {
        if (shown.startUs <= timeUs && shown.subtitle->num_rects > 0) {
            // If the frame cannot be made writable, nothing more is drawn into it.
            if (av_frame_make_writable(frame) < 0) {
                return;
            }
            BlendSubtitle(frame, *shown.subtitle);
        }
    }
}

}  // namespace media
