#include "encoder/stage_times.h"

#include <pthread.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

namespace encoder {

namespace {

constexpr int kStages = 5;
constexpr const char* kStageNames[kStages] = {"decode", "filter", "encode", "audio", "mux"};
// At most 15 characters. The mux stage's threads keep the program's name.
constexpr const char* kThreadNames[kStages] = {"vc-decode", "vc-filter", "vc-encode", "vc-audio",
                                               nullptr};

int Index(Stage stage) {
    return static_cast<int>(stage);
}

const char* OutputPath() {
    static const char* const path = [] {
        const char* value = std::getenv("VC_STAGE_TIMES");
        return value && *value ? value : nullptr;
    }();
    return path;
}

bool Enabled() {
    return OutputPath() != nullptr;
}

struct Totals {
    std::mutex mutex;
    int64_t endedNs[kStages] = {};  // threads that noted their time as they ended
    std::set<pid_t> endedThreads;
    // Time threads spent in other stages' scopes: added there, taken from their own stage.
    std::atomic<int64_t> movedNs[kStages];
    std::atomic<int> instances{0};
};

Totals& State() {
    static Totals totals;
    return totals;
}

struct ThreadState {
    Stage own = Stage::Mux;
    Stage current = Stage::Mux;
    int64_t sinceNs = 0;  // when the thread entered the current stage, if not its own
};
thread_local ThreadState t_state;

int64_t ClockNs(clockid_t clock) {
    timespec now{};
    if (clock_gettime(clock, &now) != 0) {
        return -1;
    }
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// The CPU clock of another thread of this process. Linux encodes the thread id in the clock
// id, as pthread_getcpuclockid does for the threads it has a handle of; the codecs' threads
// are known only by their ids in /proc.
clockid_t ThreadClock(pid_t tid) {
    constexpr unsigned kSchedClock = 2;
    constexpr unsigned kPerThread = 4;
    return static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | kSchedClock | kPerThread);
}

Stage StageOfThread(pid_t tid) {
    std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(comm, name);
    for (int i = 0; i < kStages; ++i) {
        if (kThreadNames[i] && name == kThreadNames[i]) {
            return static_cast<Stage>(i);
        }
    }
    return Stage::Mux;
}

void SwitchTo(Stage next) {
    ThreadState& state = t_state;
    if (state.current == next) {
        return;
    }
    const bool timed = state.current != state.own || next != state.own;
    const int64_t now = timed ? ClockNs(CLOCK_THREAD_CPUTIME_ID) : 0;
    if (state.current != state.own) {
        Totals& totals = State();
        const int64_t spent = now - state.sinceNs;
        totals.movedNs[Index(state.current)].fetch_add(spent, std::memory_order_relaxed);
        totals.movedNs[Index(state.own)].fetch_sub(spent, std::memory_order_relaxed);
    }
    state.current = next;
    state.sinceNs = now;
}

}  // namespace

StageThread::StageThread(Stage stage) {
    if (!Enabled()) {
        return;
    }
    t_state.own = stage;
    t_state.current = stage;
    if (const char* name = kThreadNames[Index(stage)]) {
        pthread_setname_np(pthread_self(), name);
    }
}

StageThread::~StageThread() {
    if (!Enabled()) {
        return;
    }
    const int64_t used = ClockNs(CLOCK_THREAD_CPUTIME_ID);
    Totals& totals = State();
    std::lock_guard lock(totals.mutex);
    totals.endedNs[Index(t_state.own)] += std::max<int64_t>(used, 0);
    totals.endedThreads.insert(gettid());
}

StageScope::StageScope(Stage stage, bool startsThreads) {
    if (!Enabled()) {
        return;
    }
    active_ = true;
    outer_ = t_state.current;
    SwitchTo(stage);
    const char* name = kThreadNames[Index(stage)];
    if (startsThreads && name &&
        pthread_getname_np(pthread_self(), oldName_, sizeof oldName_) == 0) {
        renamed_ = pthread_setname_np(pthread_self(), name) == 0;
    }
}

StageScope::~StageScope() {
    if (!active_) {
        return;
    }
    if (renamed_) {
        pthread_setname_np(pthread_self(), oldName_);
    }
    SwitchTo(outer_);
}

void NoteVideoInstances(int count) {
    if (Enabled()) {
        State().instances = count;
    }
}

void WriteStageTimes() {
    if (!Enabled()) {
        return;
    }
    Totals& totals = State();
    int64_t ns[kStages] = {};
    std::set<pid_t> ended;
    {
        std::lock_guard lock(totals.mutex);
        std::copy(std::begin(totals.endedNs), std::end(totals.endedNs), ns);
        ended = totals.endedThreads;
    }
    const pid_t self = gettid();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const pid_t tid = std::atoi(entry.path().filename().c_str());
        if (tid <= 0 || tid == self || ended.count(tid) > 0) {
            continue;
        }
        // A thread that ends meanwhile is in the process's total below.
        const int64_t used = ClockNs(ThreadClock(tid));
        if (used >= 0) {
            ns[Index(StageOfThread(tid))] += used;
        }
    }
    ns[Index(t_state.own)] += ClockNs(CLOCK_THREAD_CPUTIME_ID);
    int64_t counted = 0;
    for (int64_t value : ns) {
        counted += value;
    }
    // The rest of the process's time went to threads that ended without noting theirs:
    // threads of codecs closed before the end, which are the encoders' as a rule. (The pool
    // threads of a filter graph rebuilt for a new picture format end early too, but have
    // done nothing worth counting.)
    const int64_t rest = ClockNs(CLOCK_PROCESS_CPUTIME_ID) - counted;
    ns[Index(Stage::Encode)] += std::max<int64_t>(rest, 0);
    for (int i = 0; i < kStages; ++i) {
        ns[i] += totals.movedNs[i].load(std::memory_order_relaxed);
    }

    std::FILE* file = std::fopen(OutputPath(), "w");
    if (!file) {
        return;
    }
    for (int i = 0; i < kStages; ++i) {
        std::fprintf(file, "stage %s %.3f\n", kStageNames[i], std::max<int64_t>(ns[i], 0) / 1e9);
    }
    std::fprintf(file, "instances %d\n", totals.instances.load());
    std::fclose(file);
}

}  // namespace encoder
