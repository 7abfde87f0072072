#include "encoder/thread_priority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace encoder {

namespace {
// A few steps of "nice" are enough to decide ties without starving the thread.
constexpr int kNiceSteps = 4;
}  // namespace

void YieldToOtherStages() {
#if defined(__linux__)
    // On Linux the nice value belongs to the thread and is inherited by threads it creates.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    const int current = getpriority(PRIO_PROCESS, tid);
    setpriority(PRIO_PROCESS, tid, current + kNiceSteps);
#endif
}

}  // namespace encoder
