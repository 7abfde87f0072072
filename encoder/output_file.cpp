#include "encoder/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "encoder/output_io.h"
#include "media/av_error.h"

namespace encoder {

namespace {

// Read by the signal handler: filled before it is marked ready.
media::PartFileIdentity g_part;
std::atomic<bool> g_partReady{false};

}  // namespace

OutputFile::OutputFile(const std::string& finalPath) : finalPath_(finalPath) {
    struct stat info {};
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
    g_part = file_->Identity();
    g_partReady = true;
    WriteThrough(output, file_->Descriptor());
}

void OutputFile::Commit(AVFormatContext* output) {
    avio_flush(output->pb);
    media::Check(output->pb->error, "cannot write the output");
    file_->Publish();
    g_partReady = false;
}

void OutputFile::Discard() {
    g_partReady = false;
    if (file_) {
        file_->Discard();
    }
}

void OutputFile::EmergencyRemove() {
    if (g_partReady) {
        media::RemovePartFile(g_part);
    }
}

}  // namespace encoder
