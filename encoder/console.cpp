/*
 * Writes console text to standard error under one lock, looping until every byte of it is out.
 */
#include "encoder/console.h"

#include <unistd.h>

#include <cerrno>

namespace encoder {

void Console::Write(const std::string& text) {
    std::lock_guard lock(mutex_);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // An error or a zero-byte write drops the rest of the text silently.
        if (written <= 0) {
            return;
        }
        done += static_cast<size_t>(written);
    }
}

}  // namespace encoder
