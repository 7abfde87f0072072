#include "external/preview/playback_clock.h"

#include <cstdlib>

namespace preview {

namespace {

// The device reports its position in steps of its period; small differences are that noise
// and are only partly followed, large ones (a stall, a new stream) at once.
constexpr int64_t kIgnoredDriftUs = 15000;
constexpr int64_t kJumpDriftUs = 200000;

}  // namespace

void PlaybackClock::Reset() {
    std::lock_guard lock(mutex_);
    started_ = false;
}

void PlaybackClock::Restart(int64_t mediaUs) {
    std::lock_guard lock(mutex_);
    started_ = true;
    baseUs_ = mediaUs;
    baseAt_ = Steady::now();
}

bool PlaybackClock::Started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

int64_t PlaybackClock::NowLocked() const {
    if (!started_ || paused_) {
        return baseUs_;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - baseAt_);
    return baseUs_ + elapsed.count();
}

int64_t PlaybackClock::NowUs() const {
    std::lock_guard lock(mutex_);
    return NowLocked();
}

void PlaybackClock::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    if (paused == paused_) {
        return;
    }
    if (paused) {
        baseUs_ = NowLocked();
    } else {
        baseAt_ = Steady::now();
    }
    paused_ = paused;
}

bool PlaybackClock::Paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void PlaybackClock::FollowSound(int64_t heardUs) {
    std::lock_guard lock(mutex_);
    if (!started_ || paused_) {
        return;
    }
    const int64_t drift = heardUs - NowLocked();
    if (std::llabs(drift) >= kJumpDriftUs) {
        baseUs_ += drift;
    } else if (std::llabs(drift) > kIgnoredDriftUs) {
        baseUs_ += drift / 4;
    }
}

}  // namespace preview
