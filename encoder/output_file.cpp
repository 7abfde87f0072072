#include "encoder/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "media/av_error.h"

namespace encoder {

namespace {

// Read by the signal handler, so a plain buffer rather than a std::string.
char g_tempPath[4096] = {};

}  // namespace

OutputFile::OutputFile(const std::string& finalPath, bool overwrite) : finalPath_(finalPath) {
    struct stat info {};
    if (stat(finalPath.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            throw media::MediaError(finalPath + " is a folder");
        }
        if (!overwrite) {
            throw media::MediaError(finalPath + " already exists (give -y to overwrite it)");
        }
    }
    const size_t slash = finalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    tempPath_ = folder + "." + name + "." + std::to_string(getpid()) + ".part";
}

OutputFile::~OutputFile() {
    Discard();
}

AVIOContext* OutputFile::Open(const AVIOInterruptCB* interrupt) {
    if (tempPath_.size() >= sizeof g_tempPath) {
        throw media::MediaError("the output name is too long");
    }
    AVIOContext* io = nullptr;
    const int opened = avio_open2(&io, tempPath_.c_str(), AVIO_FLAG_WRITE, interrupt, nullptr);
    if (opened < 0) {
        throw media::MediaError("cannot write " + finalPath_ + ": " + media::AvErrorText(opened));
    }
    created_ = true;
    std::memcpy(g_tempPath, tempPath_.c_str(), tempPath_.size() + 1);
    return io;
}

void OutputFile::Commit() {
    if (std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        throw media::MediaError("cannot name the output " + finalPath_ + ": " +
                                std::strerror(errno));
    }
    committed_ = true;
    g_tempPath[0] = '\0';
}

void OutputFile::Discard() {
    if (created_ && !committed_) {
        g_tempPath[0] = '\0';
        unlink(tempPath_.c_str());
        created_ = false;
    }
}

void OutputFile::EmergencyRemove() {
    if (g_tempPath[0] != '\0') {
        unlink(g_tempPath);
    }
}

void CloseOutputIo(AVIOContext*& io) {
    if (io) {
        avio_flush(io);
        const int error = io->error;
        const int closed = avio_closep(&io);
        media::Check(error < 0 ? error : closed, "cannot write the output");
    }
}

}  // namespace encoder
