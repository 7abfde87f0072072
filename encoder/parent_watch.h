// Ends the run when the program that started the encoder is gone.
//
// The program names itself in REGISTER_DAT_PARENT (its process id), and the encoder compares its
// parent against that name at start and then every tenth of a second. Looking at the parent
// alone would not do: a program that dies while the encoder is still loading its libraries
// leaves it adopted before it could note who its parent was, and it would watch the wrong one.
//
// The program also asks the kernel for SIGCONT when it dies (PR_SET_PDEATHSIG), not for a stop
// signal: a stop signal stays pending while the program has the encoder paused (SIGSTOP), so a
// paused encoder would stay behind for good, whereas SIGCONT wakes it to see that its parent
// has changed.
#pragma once

#include <functional>

namespace encoder {

// The environment variable that holds the starting program's process id.
inline constexpr char kParentVariable[] = "REGISTER_DAT_PARENT";

// False when the program that started the encoder is already gone: there is nothing to do for
// it. Otherwise calls onGone (from another thread) once it goes. Without the variable the
// encoder watches only when a death signal was asked for, so that a run started from a shell
// that ends (nohup, a closed terminal with the run in the background) goes on as before.
bool WatchParent(std::function<void()> onGone);

}  // namespace encoder
