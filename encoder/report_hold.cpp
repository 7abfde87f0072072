/*
 * Lets a test pause the report. When REGISTER_DAT_HOLD_FOLDER is set and FOLDER/BASENAME.hold can
 * be renamed to .held, it polls every 2 ms until the .held file disappears. It returns false if
 * cancel is set during the wait, and true when no hold applies.
 */
#include "encoder/report_hold.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace encoder {

bool HoldReport(const std::string& input, const std::atomic<bool>& cancel) {
    const char* folder = std::getenv("REGISTER_DAT_HOLD_FOLDER");
    if (!folder || !*folder) {
        return true;
    }
    const size_t slash = input.rfind('/');
    const std::string base =
        std::string(folder) + "/" + (slash == std::string::npos ? input : input.substr(slash + 1));
    const std::string held = base + ".held";
    if (std::rename((base + ".hold").c_str(), held.c_str()) != 0) {
        return true;
    }
    while (access(held.c_str(), F_OK) == 0) {
        if (cancel.load()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !cancel.load();
}

}  // namespace encoder
