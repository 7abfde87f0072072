#include "encoder/parent_watch.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace encoder {

namespace {
// Well within the two seconds in which an orphaned encoder must be gone.
constexpr auto kParentPollInterval = std::chrono::milliseconds(100);

// The process id the program put in the environment; 0 when there is none or it is no id.
pid_t NamedParent() {
    const char* text = std::getenv(kParentVariable);
    if (!text || !*text) {
        return 0;
    }
    char* end = nullptr;
    const long id = std::strtol(text, &end, 10);
    return *end == '\0' && id > 1 ? static_cast<pid_t>(id) : 0;
}
}  // namespace

bool WatchParent(std::function<void()> onGone) {
    pid_t parent = NamedParent();
    if (parent == 0) {
        int deathSignal = 0;
        if (::prctl(PR_GET_PDEATHSIG, &deathSignal) != 0 || deathSignal == 0) {
            return true;
        }
        parent = ::getppid();
    }
    if (::getppid() != parent) {
        return false;
    }
    std::thread([parent, onGone = std::move(onGone)] {
        while (::getppid() == parent) {
            std::this_thread::sleep_for(kParentPollInterval);
        }
        onGone();
    }).detach();
    return true;
}

}  // namespace encoder
