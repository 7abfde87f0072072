#include "encoder/frame_rate.h"

namespace encoder {

void ConstantFrameRate::Push(media::FramePtr picture, int64_t slot, const Show& show) {
    held_.push_back(Held{std::move(picture), slot});
    Advance(show);
}

void ConstantFrameRate::Finish(int64_t endSlot, const Show& show) {
    finished_ = true;
    // A stream with no times at all has no end either: nothing is shown.
    endSlot_ = endSlot == AV_NOPTS_VALUE ? INT64_MIN : endSlot;
    Advance(show);
}

void ConstantFrameRate::Advance(const Show& show) {
    // With two pictures held, the first one's fate is known; at the end, every picture's.
    while (held_.size() == 2 || (finished_ && !held_.empty())) {
        Held& current = held_.front();
        if (nextSlot_ == AV_NOPTS_VALUE) {
            if (current.slot == AV_NOPTS_VALUE) {
                held_.pop_front();  // nothing places it: the stream starts at the first timed one
                continue;
            }
            nextSlot_ = current.slot;
        }
        const bool nextTakesSlot = held_.size() == 2 && held_[1].slot <= nextSlot_;
        const bool ended = finished_ && endSlot_ <= nextSlot_;
        if (nextTakesSlot || ended) {
            held_.pop_front();
            continue;
        }
        show(*current.picture, nextSlot_++);
    }
}

}  // namespace encoder
