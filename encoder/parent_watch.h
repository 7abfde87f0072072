// Ends the run when the program that started the encoder is gone.
//
// The program asks the kernel for SIGCONT when it dies (PR_SET_PDEATHSIG), not for a stop
// signal: a stop signal stays pending while the program has the encoder paused (SIGSTOP),
// so a paused encoder would stay behind for good, whereas SIGCONT wakes it. Either way the
// encoder then finds that it has another parent and stops as on SIGTERM, removing its
// unfinished output.
#pragma once

#include <functional>

namespace encoder {

// Watches only when a death signal was asked for, so that a run started from a shell that
// ends (nohup, a closed terminal with the run in the background) goes on as before.
void WatchParent(std::function<void()> onGone);

}  // namespace encoder
