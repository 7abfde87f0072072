// Progress lines, rewritten in place with CR while a conversion runs:
//   frame=  250 fps= 98 size=    1024kB time=10.00 bitrate= 838.9kbits/s
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace encoder {

std::string FormatProgressLine(int64_t frames, double fps, int64_t bytes, double seconds);

// What the muxing side has done so far; written by one thread, read by the ticker.
struct ProgressCounters {
    std::atomic<int64_t> frames{0};
    std::atomic<int64_t> bytes{0};
    std::atomic<int64_t> timeUs{0};
};

// Prints a progress line every interval on its own thread, and between lines calls a
// watcher (used to notice stop requests while other threads are blocked).
class ProgressTicker {
  public:
    using Sink = std::function<void(const std::string&)>;
    ProgressTicker(const ProgressCounters& counters, Sink sink, std::function<void()> watcher);
    ~ProgressTicker();

    void Start();
    // Stops the thread and prints the final line, ending in LF when finalLine is set.
    void Stop(bool finalLine);
    bool Printed() const { return printed_; }

  private:
    std::string Line() const;
    void Run();

    const ProgressCounters& counters_;
    Sink sink_;
    std::function<void()> watcher_;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<bool> printed_{false};
};

}  // namespace encoder
