/*
 * Routes the libraries' log messages through one callback. It echoes those at or above the chosen
 * level to stderr, and keeps the latest error-level message, with the thread it came from, under a
 * mutex so Check can append it to its MediaError.
 */
#include "media/library_log.h"

#include <cstdio>
#include <mutex>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

namespace media {

namespace {

std::mutex g_mutex;
std::string g_lastError;
std::thread::id g_errorThread;
int g_echoLevel = -1;

void OnLog(void* object, int level, const char* format, va_list args) {
    // Lower levels are more severe. Messages that are neither echoed nor errors return before any
    // formatting.
    if (level > AV_LOG_ERROR && level > g_echoLevel) {
        return;
    }
    char line[1024];
    int prefix = 1;
    va_list copy;
    // The arguments are copied because formatting consumes a va_list.
    va_copy(copy, args);
    av_log_format_line2(object, level, format, copy, line, sizeof line, &prefix);
    va_end(copy);
    std::lock_guard lock(g_mutex);
    if (level <= g_echoLevel) {
        std::fputs(line, stderr);
    }
    if (level <= AV_LOG_ERROR) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        // "[h263 @ 0x55d0...] " says nothing to the user; the message itself does.
        const size_t bracket = text.find("] ");
        if (!text.empty() && text[0] == '[' && bracket != std::string::npos) {
            text = text.substr(bracket + 2);
        }
        // The failure is reported on one line.
        for (char& c : text) {
            c = (c == '\n' || c == '\r') ? ' ' : c;
        }
        if (!text.empty()) {
            g_lastError = text;
            g_errorThread = std::this_thread::get_id();
        }
    }
}

}  // namespace

void InstallLibraryLog(int echoLevel) {
    g_echoLevel = echoLevel;
    // The library level never drops below AV_LOG_ERROR, so errors still reach OnLog even when
    // nothing is echoed.
    av_log_set_level(echoLevel > AV_LOG_ERROR ? echoLevel : AV_LOG_ERROR);
    av_log_set_callback(&OnLog);
}

std::string LastLibraryError() {
    std::lock_guard lock(g_mutex);
    // Another thread's error (a damaged picture being decoded, say) is not this failure's.
    return g_errorThread == std::this_thread::get_id() ? g_lastError : std::string();
}

void ClearLibraryError() {
    std::lock_guard lock(g_mutex);
    g_lastError.clear();
}

}  // namespace media
