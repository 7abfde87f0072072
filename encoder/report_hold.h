// A way for tests to hold a report at the moment it is ready, and act while the program's
// probe is under way (a quit signal during a folder's probing, or during a finished job's
// output check) instead of hoping to hit that moment.
#pragma once

#include <atomic>
#include <string>

namespace encoder {

// With REGISTER_DAT_HOLD_FOLDER set, the report of an input named NAME is held when
// FOLDER/NAME.hold exists: that file is renamed to NAME.held (the test sees the moment has
// come) and the report waits until NAME.held is gone. False when cancel was set meanwhile.
bool HoldReport(const std::string& input, const std::atomic<bool>& cancel);

}  // namespace encoder
