// The media time that should be on screen. It runs on the steady clock; while sound plays,
// the position the device has reached leads and the clock is pulled towards it.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace preview {

class PlaybackClock {
  public:
    // Stands still until the first picture after a start or a seek restarts it.
    void Reset();
    void Restart(int64_t mediaUs);
    bool Started() const;
    int64_t NowUs() const;

    void SetPaused(bool paused);
    bool Paused() const;

    // The media time the listener hears now.
    void FollowSound(int64_t heardUs);

  private:
    using Steady = std::chrono::steady_clock;
    int64_t NowLocked() const;

    mutable std::mutex mutex_;
    bool started_ = false;
    bool paused_ = false;
    int64_t baseUs_ = 0;  // media time at baseAt_ (or while paused)
    Steady::time_point baseAt_ = Steady::now();
};

}  // namespace preview
