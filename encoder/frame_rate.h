// Turns pictures with any timing into a constant frame rate. Every picture's time is rounded
// to the nearest output slot; each slot shows the latest picture that starts at or before it,
// so pictures that fall between slots are dropped and gaps are filled by repeating the picture
// before. The last picture lasts until the end time given to Finish.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "media/ff_ptr.h"

namespace encoder {

class ConstantFrameRate {
  public:
    // Called for every output slot with the picture it shows.
    using Show = std::function<void(const AVFrame& picture, int64_t slot)>;

    // `slot` is the picture's time in output slots, or AV_NOPTS_VALUE when it has none.
    void Push(media::FramePtr picture, int64_t slot, const Show& show);
    // The stream ends at `endSlot` (exclusive); AV_NOPTS_VALUE when no picture had a time.
    void Finish(int64_t endSlot, const Show& show);

  private:
    struct Held {
        media::FramePtr picture;
        int64_t slot;
    };
    // Shows or drops the oldest held picture, as far as what is held decides it.
    void Advance(const Show& show);

    std::deque<Held> held_;  // at most two
    int64_t nextSlot_ = AV_NOPTS_VALUE;
    bool finished_ = false;
    int64_t endSlot_ = AV_NOPTS_VALUE;
};

}  // namespace encoder
