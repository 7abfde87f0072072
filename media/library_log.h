// FFmpeg's log: kept off the console (the program reads it), but its last error is kept so
// that a failure message can say what the library objected to.
#pragma once

#include <string>

namespace media {

// Installs the log handler. Messages at or above echoLevel (an AV_LOG_* value) are also
// written to standard error; pass a negative level to echo nothing.
void InstallLibraryLog(int echoLevel);

// The most recent error the libraries logged on the calling thread, without its trailing
// newline; empty if none.
std::string LastLibraryError();

// Forgets the last error, so that a later failure does not show an older, unrelated one.
void ClearLibraryError();

}  // namespace media
