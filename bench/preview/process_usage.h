// What a process has used so far, read from /proc: the figures the preview benchmark
// compares between this process and the reference player.
#pragma once

#include <sys/types.h>

namespace bench {

// User plus system CPU seconds of every thread of this process.
double OwnCpuSeconds();

// User plus system CPU seconds of every thread of process pid; negative when it is gone.
double CpuSeconds(pid_t pid);

// The resident set (VmRSS) of process pid in MB; negative when it cannot be read.
double ResidentMb(pid_t pid);

// This process's resident set in MB: in all (VmRSS), and its anonymous memory, the pages
// of mapped files (program and libraries) and shared memory (the window's pixels).
struct ResidentSet {
    double totalMb = 0;
    double anonMb = 0;
    double fileMb = 0;
    double shmemMb = 0;
};
ResidentSet OwnResidentSet();

// VmHWM of this process, the peak resident set so far, in MB.
double OwnPeakResidentMb();

// The X server that xvfb-run started beside this process (its parent started both), or 0.
pid_t SiblingXServer();

}  // namespace bench
