#include "media/new_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "media/av_error.h"

namespace media {

namespace {

constexpr int kRandomLength = 8;
// Enough that only an attacker who creates names as fast as the disk allows could make us
// give up, and even then nothing is written through anything of theirs.
constexpr int kCreateAttempts = 100;
constexpr char kRandomCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string RandomPart() {
    unsigned char bytes[kRandomLength];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno != EINTR) {
            throw MediaError(std::string("no random numbers: ") + std::strerror(errno));
        }
        got += n > 0 ? static_cast<size_t>(n) : 0;
    }
    std::string text;
    for (unsigned char b : bytes) {
        text += kRandomCharacters[b % (sizeof kRandomCharacters - 1)];
    }
    return text;
}

bool RenameRefused(int error) {
    // The file system does not know the no-replace flag.
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

}  // namespace

NewFile::NewFile(const std::string& finalPath, const std::string& tag) : finalPath_(finalPath) {
    const size_t slash = finalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : finalPath.substr(0, slash);
    finalName_ = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    if (finalName_.empty() || finalName_ == "." || finalName_ == "..") {
        throw MediaError(finalPath + " is a folder");
    }
    folder_ = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        throw MediaError("cannot write " + finalPath + ": " + std::strerror(errno));
    }
    try {
        Create(tag);
    } catch (...) {
        close(folder_);
        throw;
    }
    pending_ = true;
}

void NewFile::Create(const std::string& tag) {
    const std::string stem = "." + finalName_ + "." + (tag.empty() ? "" : tag + ".");
    for (int attempt = 0; attempt < kCreateAttempts && fd_ < 0; ++attempt) {
        partName_ = stem + RandomPart() + ".part";
        // O_EXCL: a name that exists in any form, a link included, is never opened.
        fd_ = openat(folder_, partName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0666);
        const int error = errno;
        if (fd_ < 0 && error != EEXIST) {
            throw MediaError(
                "cannot write " + finalPath_ + ": " +
                (error == ENAMETOOLONG ? "the name is too long" : std::strerror(error)));
        }
    }
    if (fd_ < 0) {
        throw MediaError("cannot write " + finalPath_ + ": no free temporary name in its folder");
    }
    struct stat info {};
    if (fstat(fd_, &info) != 0 || partName_.size() >= sizeof identity_.name) {
        const int error = errno;
        unlinkat(folder_, partName_.c_str(), 0);
        close(fd_);
        fd_ = -1;
        throw MediaError("cannot write " + finalPath_ + ": " + std::strerror(error));
    }
    identity_.folder = folder_;
    std::memcpy(identity_.name, partName_.c_str(), partName_.size() + 1);
    identity_.device = info.st_dev;
    identity_.inode = info.st_ino;
}

NewFile::~NewFile() {
    Discard();
    if (fd_ >= 0) {
        close(fd_);
    }
    if (folder_ >= 0) {
        close(folder_);
    }
}

void NewFile::Publish() {
    if (!pending_) {
        throw MediaError("cannot name the output " + finalPath_ + ": it is gone");
    }
    int result =
        renameat2(folder_, partName_.c_str(), folder_, finalName_.c_str(), RENAME_NOREPLACE);
    if (result != 0 && RenameRefused(errno)) {
        // A second name for the file fails where any entry exists; then the part name goes.
        result = linkat(folder_, partName_.c_str(), folder_, finalName_.c_str(), 0);
        if (result == 0) {
            unlinkat(folder_, partName_.c_str(), 0);
        }
    }
    if (result != 0) {
        const int error = errno;
        throw MediaError(error == EEXIST ? finalPath_ + " appeared meanwhile; it was left as it is"
                                         : "cannot name the output " + finalPath_ + ": " +
                                               std::strerror(error));
    }
    pending_ = false;
}

void NewFile::Discard() {
    if (pending_) {
        pending_ = false;
        RemovePartFile(identity_);
    }
}

void RemovePartFile(const PartFileIdentity& part) {
    struct stat info {};
    if (part.folder >= 0 && fstatat(part.folder, part.name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        info.st_dev == part.device && info.st_ino == part.inode) {
        unlinkat(part.folder, part.name, 0);
    }
}

}  // namespace media
