// The two things the tool does: print a source's report, or convert it.
#pragma once

#include <atomic>

#include "encoder/console.h"
#include "encoder/options.h"

namespace encoder {

enum ExitCode {
    kExitOk = 0,
    kExitFailed = 1,       // the conversion could not be done or finished
    kExitUsage = 2,        // the command line is wrong
    kExitBadInput = 3,     // the source cannot be opened or read as media
    kExitSignalBase = 128  // + signal number: stopped by SIGINT, SIGTERM or SIGHUP
};

// Printed on a line of its own, followed by the path, after a conversion whose output got a
// numbered name because its own was taken meanwhile.
constexpr char kOutputNameLine[] = "Output: ";

struct StopFlags {
    std::atomic<int> signal{0};       // the signal that asked the run to stop, 0 for none
    std::atomic<bool> cancel{false};  // makes blocking reads and writes give up
};

int RunReport(const EncoderOptions& options, StopFlags& stop, Console& console);
int RunConversion(const EncoderOptions& options, StopFlags& stop, Console& console);

}  // namespace encoder
