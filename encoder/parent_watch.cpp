#include "encoder/parent_watch.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace encoder {

namespace {
// Well within the two seconds in which an orphaned encoder must be gone.
constexpr auto kWatchInterval = std::chrono::milliseconds(100);
}  // namespace

void WatchParent(std::function<void()> onGone) {
    int deathSignal = 0;
    if (::prctl(PR_GET_PDEATHSIG, &deathSignal) != 0 || deathSignal == 0) {
        return;
    }
    const pid_t parent = ::getppid();
    std::thread([parent, onGone = std::move(onGone)] {
        while (::getppid() == parent) {
            std::this_thread::sleep_for(kWatchInterval);
        }
        onGone();
    }).detach();
}

}  // namespace encoder
