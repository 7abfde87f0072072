#pragma once

#include <stdexcept>
#include <string>

namespace media {

// Text of an FFmpeg error code ("Invalid data found when processing input").
std::string AvErrorText(int code);

// Failure of a media operation, carrying a message fit for the user.
class MediaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws MediaError with "what: reason" when code is negative; returns code otherwise.
int Check(int code, const std::string& what);

}  // namespace media
