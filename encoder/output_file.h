// The output is written to a hidden part file beside the final name and renamed when it is
// complete and on the disk, so that a failed or stopped run never leaves a partial file under
// the final name. The output never replaces anything: what stands at the final name when the
// run starts is left as it is and the run fails; what appears there while it runs (another
// window that chose the same free name) is left as it is and the output takes the next free
// numbered name, since throwing away a finished conversion helps nobody.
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
    // Writes what output still holds, flushes it to the disk and gives the finished file its
    // final name, or the next free numbered one; returns the path it got. Throws when a write,
    // the flush or the naming failed.
    std::string Commit(AVFormatContext* output);
    // After Commit: a line to print when the file's name is not yet sure to survive a
    // crash (its folder could not be flushed); empty otherwise. The file stays in any case.
    std::string Warning() const { return file_ ? file_->Warning() : std::string(); }
    // Removes the part file if this run created it.
    void Discard();

    // For a signal handler: removes the part file using only async-signal-safe calls.
    static void EmergencyRemove();

  private:
    std::string finalPath_;
    std::unique_ptr<media::NewFile> file_;
};

}  // namespace encoder
