#include "media/av_error.h"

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
        throw MediaError(what + ": " + AvErrorText(code));
    }
    return code;
}

}  // namespace media
