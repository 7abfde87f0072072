// The tool's console: every line goes to standard error (the program joins it with standard
// output). Writes from several threads do not interleave, and a closed pipe is ignored so
// that a conversion goes on when nobody reads its progress any more.
#pragma once

#include <mutex>
#include <string>

namespace encoder {

class Console {
  public:
    void Write(const std::string& text);

  private:
    std::mutex mutex_;
};

}  // namespace encoder
