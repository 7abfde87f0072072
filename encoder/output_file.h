// The output is written under a temporary name beside the final one and renamed when it is
// complete, so that a failed or stopped run never leaves a partial file under the final
// name, and with -y an existing file is replaced only by a finished one.
#pragma once

#include <string>

#include "media/ff_ptr.h"

namespace encoder {

class OutputFile {
  public:
    // Throws media::MediaError when the final name exists and overwrite is not allowed.
    OutputFile(const std::string& finalPath, bool overwrite);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file; throws when the folder cannot be written.
    // The caller owns the context and closes it with CloseOutputIo.
    AVIOContext* Open(const AVIOInterruptCB* interrupt);
    // Gives the finished file its final name.
    void Commit();
    // Removes the temporary file if this run created it.
    void Discard();

    const std::string& TempPath() const { return tempPath_; }

    // For a signal handler: removes the temporary file using only async-signal-safe calls.
    static void EmergencyRemove();

  private:
    std::string finalPath_;
    std::string tempPath_;
    bool created_ = false;
    bool committed_ = false;
};

// Closes an AVIOContext opened by OutputFile::Open, reporting a failed final write.
void CloseOutputIo(AVIOContext*& io);

}  // namespace encoder
