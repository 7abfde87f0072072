// A new file written for the user into a folder that others may write to as well (a shared
// or group folder, /tmp): it appears under its final name complete or not at all, and never
// in the place of something that is there.
//
// The data goes to a hidden part file beside the final name, created exclusively under a
// name with a random part (a planted link or file at a predictable name cannot redirect the
// writing), and is renamed without replacing anything when done. Every step works relative
// to the folder opened once, and a part file is removed only while it is still the file
// created here (same device and inode), never a path swapped in since.
//
// Publishing is durable, as a database commits: the data is flushed to the disk before the
// rename and the folder after it, and an error of any step up to the naming (a full quota, a
// network share that reports its failure only at close) is a failure, never a truncated
// file. A file that has its final name is never taken away again: a failed flush of the
// folder then is a warning.
//
// Some folders refuse both the no-replace rename and hard links (SMB and SFTP through gvfs,
// exFAT over FUSE, many NAS shares). That is found out when the part file is created, and
// there the finished part file is copied into a file created exclusively under the final
// name, which still replaces nothing.
//
// This is the platform layer for such files and is Linux's (renameat2, O_PATH, getrandom);
// elsewhere the same holds with an exclusive create and a rename that refuses to replace.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>

namespace media {

// What a signal handler needs to remove a file of ours; plain data, filled before `ready`.
struct PartFileIdentity {
    int folder = -1;
    char name[256] = {};
    dev_t device = 0;
    ino_t inode = 0;
};

// A file a signal handler removes while `ready` is set.
struct WatchedFile {
    PartFileIdentity identity;
    std::atomic<bool> ready{false};
};

class NewFile {
  public:
    // Opens the folder of finalPath and creates ".NAME.TAG.RANDOM.part" in it (without TAG
    // when empty; NAME cut to whole characters where the folder's name limit asks for it)
    // with the user's usual file mode. Throws MediaError when the folder cannot be written
    // or the final name is longer than the folder takes.
    NewFile(const std::string& finalPath, const std::string& tag);
    // Removes the part file unless it was published.
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Open for reading and writing until Publish or the end of the object.
    int Descriptor() const { return fd_; }
    const std::string& PartName() const { return partName_; }
    const PartFileIdentity& Identity() const { return identity_; }
    // The folder refuses the no-replace rename and hard links: Publish copies.
    bool PublishesByCopy() const { return mode_ == Mode::Copy; }

    // Flushes the file to the disk and gives it the final name; returns the path it got.
    // When the final name is taken by anything (a file, a folder, a link), throws
    // MediaError leaving everything as it is, or with takeFreeName gives it the first free
    // NAME_1.EXT, NAME_2.EXT, ... instead. A file being copied under its final name is
    // announced in copyTarget for a signal handler. On any failure the file is not under a
    // final name; the part file is left for Discard. Once the file has its final name it
    // stays there: a failed flush of the folder after that only leaves a Warning.
    std::string Publish(bool takeFreeName = false, WatchedFile* copyTarget = nullptr);
    // Why the published file's name may not survive a crash yet; empty when it will.
    const std::string& Warning() const { return warning_; }
    // Removes the part file if it is still the one created here.
    void Discard();

  private:
    enum class Mode { Rename, Link, Copy };

    void Create(const std::string& tag);
    void FindPublishMode(const std::string& stem);
    bool NameAt(const std::string& name);
    bool CopyTo(const std::string& name, WatchedFile* copyTarget);
    void SyncFolderAfterNaming(const std::string& name);
    [[noreturn]] void Fail(const std::string& step, int error) const;

    std::string finalPath_;
    std::string folderPath_;
    std::string finalName_;
    std::string partName_;
    size_t nameMax_ = 255;
    int folder_ = -1;
    bool folderSyncs_ = true;
    int fd_ = -1;
    Mode mode_ = Mode::Rename;
    PartFileIdentity identity_;
    bool pending_ = false;
    std::string warning_;
};

// Async-signal-safe: unlinks the file only if the entry still is that file.
void RemovePartFile(const PartFileIdentity& part);

// text cut to at most maxBytes without splitting a UTF-8 character.
std::string CutToWholeCharacters(const std::string& text, size_t maxBytes);

// The n-th numbered name of a file, n >= 1: "NAME_n.EXT" ("NAME_n" without an extension),
// with NAME cut to whole characters so that the whole fits in nameMax bytes.
std::string NumberedName(const std::string& name, int n, size_t nameMax);

}  // namespace media
