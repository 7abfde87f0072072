/*
 * Keeps one output from start to finish. The constructor refuses a final name that is already
 * taken. Attach creates the part file and sends the muxer's writes to its descriptor, Commit
 * publishes it, and Discard or the destructor removes it. The part file's identity is also kept at
 * file level, so that EmergencyRemove can remove it from a signal handler.
 */
#include "encoder/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "encoder/output_io.h"
#include "media/av_error.h"

namespace encoder {

namespace {

// Read by the signal handler: the part file, and the copy under the final name in a folder
// that cannot rename.
media::WatchedFile g_part;
media::WatchedFile g_copy;

}  // namespace

OutputFile::OutputFile(const std::string& finalPath) : finalPath_(finalPath) {
    struct stat info {};
    // lstat does not follow links, so a link at the final name counts as standing there even when
    // it points nowhere.
    if (lstat(finalPath.c_str(), &info) == 0) {
        throw media::MediaError(finalPath +
                                (S_ISDIR(info.st_mode) ? " is a folder" : " already exists"));
    }
}

OutputFile::~OutputFile() {
    Discard();
}

void OutputFile::Attach(AVFormatContext* output) {
    file_ = std::make_unique<media::NewFile>(finalPath_, std::to_string(getpid()));
    g_part.identity = file_->Identity();
    g_part.ready = true;
    WriteThrough(output, file_->Descriptor());
}

std::string OutputFile::Commit(AVFormatContext* output) {
    avio_flush(output->pb);
    // A failed buffered write shows only in pb->error, so it is checked after the flush and before
    // the file gets its name.
    media::Check(output->pb->error, "cannot write the output");
    const std::string published = file_->Publish(true, &g_copy);
    // Cleared once the file has its name, so that a signal arriving later does not remove it by
    // identity.
    g_part.ready = false;
    return published;
}

void OutputFile::Discard() {
    g_part.ready = false;
    if (file_) {
        file_->Discard();
    }
}

void OutputFile::EmergencyRemove() {
    if (g_part.ready) {
        media::RemovePartFile(g_part.identity);
    }
    if (g_copy.ready) {
        media::RemovePartFile(g_copy.identity);
    }
}

}  // namespace encoder
