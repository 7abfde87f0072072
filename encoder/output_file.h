// The output is written to a hidden part file beside the final name and renamed when it is
// complete, so that a failed or stopped run never leaves a partial file under the final
// name. The output never replaces anything: what stands at the final name when the run
// starts, or appears there while it runs, is left as it is and the run fails.
#pragma once

#include <memory>
#include <string>

#include "media/ff_ptr.h"
#include "media/new_file.h"

namespace encoder {

class OutputFile {
  public:
    // Throws media::MediaError when something stands at the final name.
    explicit OutputFile(const std::string& finalPath);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the part file and has output write into it; throws when the folder cannot be
    // written. The file must outlive output.
    void Attach(AVFormatContext* output);
    // Writes what output still holds and gives the finished file its final name; throws
    // when a write failed or the final name has been taken meanwhile.
    void Commit(AVFormatContext* output);
    // Removes the part file if this run created it.
    void Discard();

    // For a signal handler: removes the part file using only async-signal-safe calls.
    static void EmergencyRemove();

  private:
    std::string finalPath_;
    std::unique_ptr<media::NewFile> file_;
};

}  // namespace encoder
