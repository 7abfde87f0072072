// The C functions over the handle table. Handles are small positive numbers
// that are never reused while open, so a stale or made-up handle finds nothing.
#include "external/ifoinfo/ifoinfo.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "external/ifoinfo/title_set.h"

namespace {

using ifoinfo::Cell;
using ifoinfo::Chain;
using ifoinfo::TitleSet;

// Owns every open TitleSet by handle behind one mutex. Erasing a map entry frees its title set,
// and a lookup finds nothing for a handle that was never issued or is already closed.
class HandleTable {
  public:
    // Moves next_ forward and skips any number still open, wrapping from INT32_MAX back to 1, so 0
    // (the failure value of ifoOpen) and negative numbers are never issued. Example: with next_ at
    // INT32_MAX and handle 1 still open, the loop tries 1, finds it taken, and returns 2.
    int32_t Add(std::unique_ptr<TitleSet> titleSet) {
        std::lock_guard lock(mutex_);
        do {
            next_ = next_ >= INT32_MAX ? 1 : next_ + 1;
        } while (open_.count(next_) != 0);
        open_[next_] = std::move(titleSet);
        return next_;
    }

    // Erasing an unknown or already closed handle does nothing, which is why ifoCloseHandle can
    // ignore bad handles.
    void Remove(int32_t handle) {
        std::lock_guard lock(mutex_);
        open_.erase(handle);
    }

    // Getters only read an open title set; a handle is not meant to be closed
    // while another thread still reads it.
    const TitleSet* Find(int32_t handle) {
        std::lock_guard lock(mutex_);
        auto it = open_.find(handle);
        // The pointer is returned after the lock is released, and it stays valid only until Remove
        // erases the entry.
        return it == open_.end() ? nullptr : it->second.get();
    }

  private:
    std::mutex mutex_;
    std::map<int32_t, std::unique_ptr<TitleSet>> open_;
    int32_t next_ = 0;
};

// A function-local static, built on first use and initialised thread-safely by the language rules.
HandleTable& Table() {
    static HandleTable table;
    return table;
}

// Gives null for an unknown handle and for a chain index outside 0 to size minus 1, so callers
// need only one null check.
const Chain* FindChain(int32_t handle, int32_t chain) {
    const TitleSet* titleSet = Table().Find(handle);
    if (titleSet == nullptr || chain < 0 || static_cast<size_t>(chain) >= titleSet->chains.size()) {
        return nullptr;
    }
    return &titleSet->chains[chain];
}

// Gives "" rather than null for any bad index, which keeps the header's promise. A real text
// points into the TitleSet's string, so it lives until the handle is closed.
const char* TextAt(const std::vector<std::string>* texts, int32_t index) {
    if (texts == nullptr || index < 0 || static_cast<size_t>(index) >= texts->size()) {
        return "";
    }
    return (*texts)[index].c_str();
}

// Writes the low byte first whatever the host's byte order, which gives the little-endian record
// layout the header describes.
void PutInt32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

}  // namespace

extern "C" {

// A null or empty path fails before the filesystem is touched. ReadTitleSet decides everything
// else, and any exception it throws also becomes 0.
IFOINFO_API int32_t ifoOpen(const char* path, int32_t /*flags*/) {
    if (path == nullptr || path[0] == '\0') {
        return 0;
    }
    try {
        std::unique_ptr<TitleSet> titleSet = ifoinfo::ReadTitleSet(path);
        return titleSet ? Table().Add(std::move(titleSet)) : 0;
    } catch (...) {
        // Out of memory on an absurd file: not readable, not fatal.
        return 0;
    }
}

IFOINFO_API void ifoCloseHandle(int32_t handle) {
    Table().Remove(handle);
}

IFOINFO_API int32_t ifoGetNumPGCI(int32_t handle) {
    const TitleSet* titleSet = Table().Find(handle);
    return titleSet ? static_cast<int32_t>(titleSet->chains.size()) : 0;
}

IFOINFO_API int32_t ifoGetNumAudio(int32_t handle) {
    const TitleSet* titleSet = Table().Find(handle);
    return titleSet ? static_cast<int32_t>(titleSet->audio.size()) : 0;
}

IFOINFO_API const char* ifoGetAudioDesc(int32_t handle, int32_t index) {
    const TitleSet* titleSet = Table().Find(handle);
    return TextAt(titleSet ? &titleSet->audio : nullptr, index);
}

IFOINFO_API int32_t ifoGetNumSubPic(int32_t handle) {
    const TitleSet* titleSet = Table().Find(handle);
    return titleSet ? static_cast<int32_t>(titleSet->subpictures.size()) : 0;
}

IFOINFO_API const char* ifoGetSubPicDesc(int32_t handle, int32_t index) {
    const TitleSet* titleSet = Table().Find(handle);
    return TextAt(titleSet ? &titleSet->subpictures : nullptr, index);
}

// The area is zeroed first, so an unknown handle or chain still leaves defined bytes. The returned
// cell count is the number of 17-byte records ifoGetPGCICells will write, which lets a caller size
// that buffer.
IFOINFO_API int32_t ifoGetPGCIInfo(int32_t handle, int32_t chain, uint8_t* timeArea) {
    const Chain* found = FindChain(handle, chain);
    if (timeArea != nullptr) {
        std::memset(timeArea, 0, IFOINFO_TIME_AREA_SIZE);
        if (found != nullptr) {
            timeArea[0] = found->time.hours;
            timeArea[1] = found->time.minutes;
            timeArea[2] = found->time.seconds;
            timeArea[3] = found->time.frames;
        }
    }
    return found ? static_cast<int32_t>(found->cells.size()) : 0;
}

// Takes no buffer length, so the caller must provide room for the count that ifoGetPGCIInfo
// returned for the same chain.
IFOINFO_API int32_t ifoGetPGCICells(int32_t handle, int32_t chain, uint8_t* cells) {
    const Chain* found = FindChain(handle, chain);
    if (found == nullptr || cells == nullptr) {
        return 0;
    }
    uint8_t* out = cells;
    for (const Cell& cell : found->cells) {
        // Clearing the whole record first is what leaves byte 12 zero.
        std::memset(out, 0, IFOINFO_CELL_RECORD_SIZE);
        PutInt32(out, cell.firstSector);
        PutInt32(out + 4, cell.lastSector);
        PutInt32(out + 8, cell.lastVobuStartSector);
        out[13] = cell.time.hours;
        out[14] = cell.time.minutes;
        out[15] = cell.time.seconds;
        out[16] = cell.time.frames;
        out += IFOINFO_CELL_RECORD_SIZE;
    }
    return static_cast<int32_t>(found->cells.size());
}

IFOINFO_API const char* ifoGetVideoDesc(int32_t handle) {
    const TitleSet* titleSet = Table().Find(handle);
    return titleSet ? titleSet->video.c_str() : "";
}

}  // extern "C"
