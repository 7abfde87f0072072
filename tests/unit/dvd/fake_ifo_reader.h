/*
 * A fake IfoReader that answers from title-set tables keyed by path. Open records every path it is
 * given and returns a handle counted up from 1, or 0 for an unknown path. Every query looks its
 * handle up in a map, so closed or unknown handles give zero counts and empty texts. PGCIInfo and
 * PGCICells write chain and cell clocks as hour, minute and second bytes, and cells as 17-byte
 * records. Tests fill files before a listing, then check opened and openHandles.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "sources/dvd/ifo_reader.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// An IFO library that answers from tables set up by a test, and counts what
// is opened and closed.
struct FakeCell {
    // Sector numbers are signed 32-bit, so a test can pass negative values as damaged sectors.
    int32_t first = 0;
    int32_t last = 0;
    int seconds = 0;
};

struct FakeChain {
    // A chain's time is kept apart from its cells, so a test can give a chain a time different
    // from the sum of its cells.
    int seconds = 0;
    std::vector<FakeCell> cells;
};

struct FakeTitleSet {
    // Each title set gets these defaults unless a test replaces them. Every stream description
    // ends in a code in parentheses.
    std::string video = "MPEG-2 720x576 PAL 4:3";
    std::vector<std::string> audio = {"English AC-3 2ch (0x80)", "German AC-3 6ch (0x81)"};
    std::vector<std::string> subpictures = {"English (0x20)"};
    std::vector<FakeChain> chains;
};

// A chain whose time is the sum of its cells.
inline FakeChain Chain(std::vector<FakeCell> cells) {
    FakeChain chain;
    for (const FakeCell& cell : cells) {
        chain.seconds += cell.seconds;
    }
    chain.cells = std::move(cells);
    return chain;
}

class FakeIfoReader : public IfoReader {
  public:
    std::map<std::string, FakeTitleSet> files;
    std::vector<std::string> opened;
    int openHandles = 0;

    // The second argument is ignored. A path with no table is still recorded in opened but returns
    // 0 and adds no handle.
    int32_t Open(const char* path, int32_t) override {
        opened.push_back(path);
        auto it = files.find(path);
        if (it == files.end()) {
            return 0;
        }
        handles_[next_] = &it->second;
        ++openHandles;
        return next_++;
    }
    void Close(int32_t handle) override {
        // Closing an unknown or already closed handle leaves the count alone.
        if (handles_.erase(handle) != 0) {
            --openHandles;
        }
    }
    int32_t NumPGCI(int32_t handle) override {
        return Find(handle) ? static_cast<int32_t>(Find(handle)->chains.size()) : 0;
    }
    int32_t NumAudio(int32_t handle) override {
        return Find(handle) ? static_cast<int32_t>(Find(handle)->audio.size()) : 0;
    }
    const char* AudioDesc(int32_t handle, int32_t index) override {
        return Text(Find(handle) ? &Find(handle)->audio : nullptr, index);
    }
    int32_t NumSubPic(int32_t handle) override {
        return Find(handle) ? static_cast<int32_t>(Find(handle)->subpictures.size()) : 0;
    }
    const char* SubPicDesc(int32_t handle, int32_t index) override {
        return Text(Find(handle) ? &Find(handle)->subpictures : nullptr, index);
    }
    int32_t PGCIInfo(int32_t handle, int32_t chain, uint8_t* time) override {
        const FakeChain* found = FindChain(handle, chain);
        // All four time bytes are cleared even when the chain is not found. PutClock writes only
        // the first three, so the fourth stays 0.
        std::memset(time, 0, 4);
        if (found == nullptr) {
            return 0;
        }
        PutClock(time, found->seconds);
        return static_cast<int32_t>(found->cells.size());
    }
    int32_t PGCICells(int32_t handle, int32_t chain, uint8_t* cells) override {
        const FakeChain* found = FindChain(handle, chain);
        if (found == nullptr) {
            return 0;
        }
        for (const FakeCell& cell : found->cells) {
            // Each 17-byte record is first filled with 0xEE, so only bytes 0-3 (first sector), 4-7
            // (last sector) and 13-15 (clock) carry data. The caller's buffer must hold 17 bytes
            // per cell.
            std::memset(cells, 0xEE, 17);  // bytes the reader must not use
            std::memcpy(cells, &cell.first, 4);
            std::memcpy(cells + 4, &cell.last, 4);
            PutClock(cells + 13, cell.seconds);
            cells += 17;
        }
        return static_cast<int32_t>(found->cells.size());
    }
    const char* VideoDesc(int32_t handle) override {
        return Find(handle) ? Find(handle)->video.c_str() : "";
    }

  private:
    // Writes plain binary bytes: 3725 seconds gives 1, 2, 5.
    static void PutClock(uint8_t* hms, int seconds) {
        hms[0] = static_cast<uint8_t>(seconds / 3600);
        hms[1] = static_cast<uint8_t>(seconds / 60 % 60);
        hms[2] = static_cast<uint8_t>(seconds % 60);
    }
    const FakeTitleSet* Find(int32_t handle) const {
        auto it = handles_.find(handle);
        return it == handles_.end() ? nullptr : it->second;
    }
    const FakeChain* FindChain(int32_t handle, int32_t chain) const {
        const FakeTitleSet* set = Find(handle);
        if (set == nullptr || chain < 0 || static_cast<size_t>(chain) >= set->chains.size()) {
            return nullptr;
        }
        return &set->chains[chain];
    }
    // An unknown handle or an index out of range gives an empty literal, never a null pointer.
    static const char* Text(const std::vector<std::string>* texts, int32_t index) {
        if (texts == nullptr || index < 0 || static_cast<size_t>(index) >= texts->size()) {
            return "";
        }
        return (*texts)[index].c_str();
    }

    // These point into files. Adding entries to the std::map keeps them valid; erasing a file
    // would not.
    std::map<int32_t, const FakeTitleSet*> handles_;
    // Handles are never reused, and 0 stays free to mean a failed Open.
    int32_t next_ = 1;
};
