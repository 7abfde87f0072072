#include "bench/preview/resident_sampler.h"

#include <chrono>

namespace bench {

namespace {

// Often enough to see a picture queue fill, rarely enough to cost nothing measurable.
constexpr auto kInterval = std::chrono::milliseconds(20);

}  // namespace

ResidentSampler::ResidentSampler() : thread_([this] { Run(); }) {}

ResidentSampler::~ResidentSampler() {
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    quit_.notify_all();
    thread_.join();
}

ResidentSet ResidentSampler::Peak() const {
    std::lock_guard lock(mutex_);
    return peak_;
}

void ResidentSampler::Run() {
    std::unique_lock lock(mutex_);
    while (!quit_.wait_for(lock, kInterval, [this] { return quitting_; })) {
        if (!active_)
            continue;
        const ResidentSet now = OwnResidentSet();
        if (now.totalMb > peak_.totalMb)
            peak_ = now;
    }
}

}  // namespace bench
