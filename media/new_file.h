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
// This is the platform layer for such files and is Linux's (renameat2, O_PATH, getrandom);
// elsewhere the same holds with an exclusive create and a rename that refuses to replace.
#pragma once

#include <sys/types.h>

#include <string>

namespace media {

// What a signal handler needs to remove a part file; plain data, filled before `ready`.
struct PartFileIdentity {
    int folder = -1;
    char name[256] = {};
    dev_t device = 0;
    ino_t inode = 0;
};

class NewFile {
  public:
    // Opens the folder of finalPath and creates ".NAME.TAG.RANDOM.part" in it (without TAG
    // when empty) with the user's usual file mode. Throws MediaError when the folder cannot
    // be written.
    NewFile(const std::string& finalPath, const std::string& tag);
    // Removes the part file unless it was published.
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Open for reading and writing; stays open until the object ends.
    int Descriptor() const { return fd_; }
    const std::string& PartName() const { return partName_; }
    const PartFileIdentity& Identity() const { return identity_; }

    // Gives the part file the final name. Throws MediaError, leaving everything as it is,
    // when the final name is taken by anything (a file, a folder, a link).
    void Publish();
    // Removes the part file if it is still the one created here.
    void Discard();

  private:
    void Create(const std::string& tag);

    std::string finalPath_;
    std::string finalName_;
    std::string partName_;
    int folder_ = -1;
    int fd_ = -1;
    PartFileIdentity identity_;
    bool pending_ = false;
};

// Async-signal-safe: unlinks the part file only if the entry still is that file.
void RemovePartFile(const PartFileIdentity& part);

}  // namespace media
