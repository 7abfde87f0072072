// Samples this process's resident set on a thread of its own while told to, and keeps the
// largest value: the window thread may be busy in a Seek when memory peaks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "bench/preview/process_usage.h"

namespace bench {

class ResidentSampler {
  public:
    ResidentSampler();
    ResidentSampler(const ResidentSampler&) = delete;
    ResidentSampler& operator=(const ResidentSampler&) = delete;
    ~ResidentSampler();

    void SetActive(bool active) { active_ = active; }
    // The sample with the largest VmRSS seen while active.
    ResidentSet Peak() const;

  private:
    void Run();

    std::atomic<bool> active_{false};
    mutable std::mutex mutex_;
    ResidentSet peak_;
    std::condition_variable quit_;
    bool quitting_ = false;
    std::thread thread_;
};

}  // namespace bench
