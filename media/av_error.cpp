#include "media/av_error.h"

#include "media/library_log.h"

extern "C" {
#include <libavutil/error.h>
}

namespace media {

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0) {
        return "error " + std::to_string(code);
    }
    return text;
}

int Check(int code, const std::string& what) {
    if (code < 0) {
        // The library's own complaint is usually the more useful half of the message.
        std::string message = what + ": " + AvErrorText(code);
        const std::string detail = LastLibraryError();
        if (!detail.empty()) {
            message += " (" + detail + ")";
        }
        ClearLibraryError();
        throw MediaError(message);
    }
    return code;
}

}  // namespace media
