#include "media/new_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The folder does not know the no-replace flag, or refuses renames and links outright (a
// FUSE or network file system; EPERM is also what a seccomp filter gives).
bool Refused(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EPERM;
}

// A folder's fsync is not supported everywhere; that is no failure of the data.
bool FolderSyncUnsupported(int error) {
    return error == EINVAL || error == ENOTSUP || error == EBADF || error == EROFS;
}

// What a copy reads and writes at a time.
constexpr size_t kCopyBlock = 1 << 20;
// Numbered names tried before the run gives up on a folder that fills as fast as we look.
constexpr int kNumberedNames = 10000;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string CutToWholeCharacters(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    size_t cut = maxBytes;
    // A continuation byte (10xxxxxx) at the cut belongs to a character begun before it.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return text.substr(0, cut);
}

std::string NumberedName(const std::string& name, int n, size_t nameMax) {
    const size_t dot = name.rfind('.');
    const size_t stemEnd = dot != std::string::npos && dot > 0 ? dot : name.size();
    const std::string suffix = "_" + std::to_string(n) + name.substr(stemEnd);
    const size_t room = nameMax > suffix.size() ? nameMax - suffix.size() : 0;
    return CutToWholeCharacters(name.substr(0, stemEnd), room) + suffix;
}

NewFile::NewFile(const std::string& finalPath, const std::string& tag)
    : finalPath_(finalPath), folderPath_(FolderOf(finalPath)) {
    const size_t slash = finalPath.rfind('/');
    finalName_ = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    if (finalName_.empty() || finalName_ == "." || finalName_ == "..") {
        throw MediaError(finalPath + " is a folder");
    }
    // Read access lets the folder itself be flushed after the rename; a folder others drop
    // files into may not grant it, and is then written all the same.
    folder_ = open(folderPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 && errno == EACCES) {
        folderSyncs_ = false;
        folder_ = open(folderPath_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (folder_ < 0) {
        throw MediaError("cannot write " + finalPath + ": " + std::strerror(errno));
    }
    const long nameMax = fpathconf(folder_, _PC_NAME_MAX);
    nameMax_ = nameMax > 0 ? static_cast<size_t>(nameMax) : nameMax_;
    try {
        if (finalName_.size() > nameMax_) {
            throw MediaError("cannot write " + finalPath + ": the name is too long");
        }
        Create(tag);
    } catch (...) {
        close(folder_);
        throw;
    }
    pending_ = true;
}

void NewFile::Create(const std::string& tag) {
    // The name must fit the folder's limit and the signal handler's copy of it.
    const size_t partMax = std::min(nameMax_, sizeof identity_.name - 1);
    const std::string tail = "." + (tag.empty() ? "" : tag + ".");
    const size_t fixed = 1 + tail.size() + kRandomLength + std::strlen(".part");
    const std::string stem =
        "." + CutToWholeCharacters(finalName_, partMax > fixed ? partMax - fixed : 0) + tail;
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
    try {
        FindPublishMode(stem);
        struct stat info {};
        if (fstat(fd_, &info) != 0) {
            Fail("fstat", errno);
        }
        identity_.folder = folder_;
        std::memcpy(identity_.name, partName_.c_str(), partName_.size() + 1);
        identity_.device = info.st_dev;
        identity_.inode = info.st_ino;
    } catch (...) {
        unlinkat(folder_, partName_.c_str(), 0);
        close(fd_);
        fd_ = -1;
        throw;
    }
}

void NewFile::FindPublishMode(const std::string& stem) {
    // Renaming the new part file to another fresh name tells, before any work is done,
    // whether the folder takes the no-replace rename, or else a hard link.
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const std::string probe = stem + RandomPart() + ".part";
        if (renameat2(folder_, partName_.c_str(), folder_, probe.c_str(), RENAME_NOREPLACE) == 0) {
            partName_ = probe;
            mode_ = Mode::Rename;
            return;
        }
        if (errno == EEXIST) {
            continue;
        }
        if (!Refused(errno)) {
            Fail("rename", errno);
        }
        if (linkat(folder_, partName_.c_str(), folder_, probe.c_str(), 0) == 0) {
            unlinkat(folder_, partName_.c_str(), 0);
            partName_ = probe;
            mode_ = Mode::Link;
            return;
        }
        if (errno != EEXIST) {
            mode_ = Mode::Copy;
            return;
        }
    }
    throw MediaError("cannot write " + finalPath_ + ": no free temporary name in its folder");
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

void NewFile::Fail(const std::string& step, int error) const {
    throw MediaError("cannot write " + finalPath_ + ": " + step + " failed (" +
                     std::strerror(error) + ")");
}

void NewFile::SyncFolderAfterNaming(const std::string& name) {
    // The file is complete and on the disk, and others may see or open it already: taking
    // it away now would lose a finished output. Only its name may be lost in a crash.
    if (folderSyncs_ && fsync(folder_) != 0 && !FolderSyncUnsupported(errno)) {
        const std::string folder = folderPath_ == "/" ? "" : folderPath_;
        warning_ = "Warning: " + folder + "/" + name + " is complete, but its folder could not " +
                   "be flushed to the disk (" + std::strerror(errno) +
                   "): a crash now could still lose its name";
    }
}

bool NewFile::NameAt(const std::string& name) {
    const int result =
        mode_ == Mode::Rename
            ? renameat2(folder_, partName_.c_str(), folder_, name.c_str(), RENAME_NOREPLACE)
            : linkat(folder_, partName_.c_str(), folder_, name.c_str(), 0);
    if (result != 0) {
        if (errno == EEXIST) {
            return false;
        }
        Fail(mode_ == Mode::Rename ? "rename" : "link", errno);
    }
    if (mode_ == Mode::Link) {
        // The second name holds the file; the part name goes.
        unlinkat(folder_, partName_.c_str(), 0);
    }
    pending_ = false;
    SyncFolderAfterNaming(name);
    return true;
}

bool NewFile::CopyTo(const std::string& name, WatchedFile* copyTarget) {
    // Created exclusively: whatever stands at the name is left alone.
    const int out =
        openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0) {
        if (errno == EEXIST) {
            return false;
        }
        Fail("create", errno);
    }
    WatchedFile local;
    WatchedFile& target = copyTarget ? *copyTarget : local;
    struct stat info {};
    fstat(out, &info);
    target.identity.folder = folder_;
    std::snprintf(target.identity.name, sizeof target.identity.name, "%s", name.c_str());
    target.identity.device = info.st_dev;
    target.identity.inode = info.st_ino;
    target.ready = true;
    const auto fail = [&](const char* step, int error) {
        target.ready = false;
        RemovePartFile(target.identity);
        Fail(step, error);
    };
    std::string buffer(kCopyBlock, '\0');
    for (off_t offset = 0;;) {
        const ssize_t got = pread(fd_, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            close(out);
            fail("copy", error);
        }
        if (got == 0) {
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                const int error = errno;
                close(out);
                fail("copy", error);
            }
            done += put > 0 ? put : 0;
        }
        offset += got;
    }
    if (fsync(out) != 0) {
        const int error = errno;
        close(out);
        fail("fsync", error);
    }
    if (close(out) != 0) {
        fail("close", errno);
    }
    target.ready = false;
    SyncFolderAfterNaming(name);
    return true;
}

std::string NewFile::Publish(bool takeFreeName, WatchedFile* copyTarget) {
    if (!pending_) {
        throw MediaError("cannot name the output " + finalPath_ + ": it is gone");
    }
    if (mode_ != Mode::Copy) {
        // On the disk before it has its name: a crash or a lost server never leaves a short
        // file under the final name, and a write the disk refused shows here at the latest.
        if (fsync(fd_) != 0) {
            Fail("fsync", errno);
        }
        const int closed = close(fd_);
        fd_ = -1;
        if (closed != 0) {
            Fail("close", errno);
        }
    }
    for (int n = 0; n <= kNumberedNames; ++n) {
        const std::string name = n == 0 ? finalName_ : NumberedName(finalName_, n, nameMax_);
        const bool named = mode_ == Mode::Copy ? CopyTo(name, copyTarget) : NameAt(name);
        if (named) {
            // After a copy the part file is no longer needed.
            Discard();
            const std::string folder = folderPath_ == "/" ? "" : folderPath_;
            return finalPath_.find('/') == std::string::npos ? name : folder + "/" + name;
        }
        if (!takeFreeName) {
            throw MediaError(finalPath_ + " appeared meanwhile; it was left as it is");
        }
    }
    throw MediaError("cannot write " + finalPath_ + ": no free name in its folder");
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
