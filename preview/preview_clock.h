#pragma once

#include <QElapsedTimer>
#include <cstdint>

// The preview's position in the row, in milliseconds from the start of its range. It stands
// still until the library shows the picture it was set to, then runs with the wall clock;
// pausing keeps what has run, so no second is lost or gained by any number of pauses.
class PreviewClock {
  public:
    // Stands at a second (the start, or a seek) until Run.
    void Hold(int32_t seconds) {
        baseMs_ = int64_t{seconds} * 1000;
        running_ = false;
    }
    void Run() {
        if (running_)
            return;
        since_.start();
        running_ = true;
    }
    void Pause() {
        if (!running_)
            return;
        baseMs_ += since_.elapsed();
        running_ = false;
    }
    bool Running() const { return running_; }
    int32_t Seconds() const {
        return static_cast<int32_t>((baseMs_ + (running_ ? since_.elapsed() : 0)) / 1000);
    }

  private:
    int64_t baseMs_ = 0;
    QElapsedTimer since_;
    bool running_ = false;
};
