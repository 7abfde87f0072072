/*
 * Formats a progress line from shared atomic counters and prints it periodically on a thread of
 * its own. Start records the start time and launches Run, which wakes every 100 ms to call the
 * watcher and, once each 400 ms deadline passes, sends the line ending in CR to the sink. Stop
 * sets stopping_ under the mutex, wakes and joins the thread, then may send one last line ending
 * in LF. The destructor calls Stop(false) while the thread is still joinable.
 */
#include "encoder/progress.h"

#include <cinttypes>
#include <cstdio>

namespace encoder {

namespace {
// Twice a second is what the program needs; a little more keeps the bar smooth.
constexpr auto kPrintInterval = std::chrono::milliseconds(400);
constexpr auto kProgressWakeInterval = std::chrono::milliseconds(100);
}  // namespace

std::string FormatProgressLine(int64_t frames, double fps, int64_t bytes, double seconds) {
    // Kilobits per second from output bytes and media seconds: 1,280,000 bytes over 10 s gives
    // 1024 kbit/s, and zero seconds gives 0 instead of a division by zero.
    const double kbits = seconds > 0 ? bytes * 8.0 / 1000.0 / seconds : 0.0;
    char line[160];
    std::snprintf(line, sizeof line,
                  "frame=%5" PRId64 " fps=%3.0f size=%8.0fkB time=%.2f bitrate=%6.1fkbits/s",
                  frames, fps, bytes / 1024.0, seconds, kbits);
    return line;
}

ProgressTicker::ProgressTicker(const ProgressCounters& counters, Sink sink,
                               std::function<void()> watcher)
    : counters_(counters), sink_(std::move(sink)), watcher_(std::move(watcher)) {}

ProgressTicker::~ProgressTicker() {
    if (thread_.joinable()) {
        Stop(false);
    }
}

void ProgressTicker::Start() {
    started_ = std::chrono::steady_clock::now();
    thread_ = std::thread([this] { Run(); });
}

std::string ProgressTicker::Line() const {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    const int64_t frames = counters_.frames.load();
    // Frames per wall-clock second, reported as 0 until more than half a second has passed since
    // Start.
    const double fps = elapsed > 0.5 ? frames / elapsed : 0.0;
    return FormatProgressLine(frames, fps, counters_.bytes.load(), counters_.timeUs.load() / 1e6);
}

void ProgressTicker::Run() {
    auto nextPrint = std::chrono::steady_clock::now() + kPrintInterval;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, kProgressWakeInterval);
        if (stopping_) {
            break;
        }
        if (watcher_) {
            watcher_();
        }
        if (std::chrono::steady_clock::now() >= nextPrint) {
            sink_(Line() + "\r");
            printed_ = true;
            // Advancing from the previous deadline, not from now, keeps the prints on a fixed 400
            // ms grid even when a wake comes late.
            nextPrint += kPrintInterval;
        }
    }
}

void ProgressTicker::Stop(bool finalLine) {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    if (finalLine) {
        sink_(Line() + "\n");
        printed_ = true;
    }
}

}  // namespace encoder
