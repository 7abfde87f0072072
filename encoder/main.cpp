// register.dat: the converter's encoder tool. See README.md for the command line.
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "encoder/console.h"
#include "encoder/options.h"
#include "encoder/output_file.h"
#include "encoder/parent_watch.h"
#include "encoder/transcoder.h"
#include "media/library_log.h"

namespace {

encoder::StopFlags g_stop;

void OnStopSignal(int signal) {
    if (g_stop.signal.load() != 0) {
        // Asked twice: the run did not end by itself, so end it here.
        encoder::OutputFile::EmergencyRemove();
        _exit(encoder::kExitSignalBase + signal);
    }
    g_stop.signal = signal;
    g_stop.cancel = true;
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A run started under nohup, or in the background of a script, was told to ignore
        // hang-ups and interrupts and must outlive the terminal; SIGTERM always stops it.
        struct sigaction inherited {};
        if (signal != SIGTERM && sigaction(signal, nullptr, &inherited) == 0 &&
            inherited.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &action, nullptr);
    }
    // The program may stop reading the console; the conversion still has to finish.
    std::signal(SIGPIPE, SIG_IGN);
}

const char kUsage[] =
    "usage: register.dat [-y] -i SOURCE [options] [OUTPUT] (without OUTPUT: report of SOURCE)\n";

}  // namespace

int main(int argc, char** argv) {
    // FFmpeg's own messages would mix with the report and progress lines the program reads.
    const char* logLevel = std::getenv("REGISTER_DAT_LOGLEVEL");
    media::InstallLibraryLog(logLevel ? std::atoi(logLevel) : -1);
    // SVT-AV1 prints its settings straight to standard error; errors only (set before any
    // thread starts, as the environment is not safe to change later).
    setenv("SVT_LOG", "1", 0);
    InstallSignalHandlers();
    if (!encoder::WatchParent([] { OnStopSignal(SIGTERM); })) {
        // Started for a program that is gone already: nothing to write for it.
        return encoder::kExitSignalBase + SIGTERM;
    }

    encoder::Console console;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        console.Write(kUsage);
        return encoder::kExitUsage;
    }
    const encoder::ParseResult parsed = encoder::ParseOptions(args);
    if (!parsed.ok) {
        console.Write("Error: " + parsed.error + "\n");
        return encoder::kExitUsage;
    }
    if (parsed.options.output.empty()) {
        if (std::getenv(encoder::kParentVariable)) {
            // A report read for the program: the terminal's Ctrl+C reaches it as well as us,
            // and it decides whether the report is still wanted (a finished job's output
            // check is), ending us with SIGTERM when it is not.
            std::signal(SIGINT, SIG_IGN);
        }
        return encoder::RunReport(parsed.options, g_stop, console);
    }
    return encoder::RunConversion(parsed.options, g_stop, console);
}
