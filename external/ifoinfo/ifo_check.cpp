/*
 * Decides whether a byte buffer is a DVD title set IFO whose program chain table, and every chain
 * in it, lies wholly inside the whole sectors read. IsSoundTitleSetIfo checks the header, finds
 * the table by the sector number at 0xCC, and hands each chain's offset to IsSoundChain.
 * IsSoundChain checks the command table, program map and cell tables the chain points to. Bytes
 * reads big-endian values, and each range is tested before it is read.
 */
#include "external/ifoinfo/ifo_check.h"

#include <cstring>

namespace ifoinfo {

namespace {

constexpr uint64_t kSector = 2048;
constexpr uint64_t kPgcitHeader = 8;
constexpr uint64_t kSearchPointer = 8;
constexpr uint64_t kPgcSize = 236;
constexpr uint64_t kCommandHeader = 8;
constexpr uint64_t kCommandSize = 8;
constexpr uint64_t kCellPlaybackSize = 24;
constexpr uint64_t kCellPositionSize = 4;
// libdvdread adds offsets in 32-bit arithmetic; nothing may wrap there.
constexpr uint64_t kOffsetLimit = 0xffffffffu;

class Bytes {
  public:
    explicit Bytes(const std::vector<uint8_t>& bytes)
        : data_(bytes.data()),
          // The reader works in whole sectors; a partial last sector is unreadable.
          readable_(bytes.size() / kSector * kSector) {}

    // Whether [at, at + size) can be read.
    bool Has(uint64_t at, uint64_t size) const {
        // Checking size first keeps the subtraction from wrapping. With 4096 bytes readable, 8
        // bytes at 4090 are refused because 4090 > 4088.
        return at <= kOffsetLimit && size <= readable_ && at <= readable_ - size;
    }
    uint32_t U8(uint64_t at) const { return data_[at]; }
    uint32_t U16(uint64_t at) const { return uint32_t{data_[at]} << 8 | data_[at + 1]; }
    uint32_t U32(uint64_t at) const { return U16(at) << 16 | U16(at + 2); }
    const uint8_t* At(uint64_t at) const { return data_ + at; }

  private:
    const uint8_t* data_;
    uint64_t readable_;
};

bool IsSoundChain(const Bytes& bytes, uint64_t at) {
    if (!bytes.Has(at, kPgcSize)) {
        return false;
    }
    const uint64_t programs = bytes.U8(at + 2);
    const uint64_t cells = bytes.U8(at + 3);
    const uint64_t commandTable = bytes.U16(at + 0xE4);
    const uint64_t programMap = bytes.U16(at + 0xE6);
    const uint64_t cellPlayback = bytes.U16(at + 0xE8);
    const uint64_t cellPosition = bytes.U16(at + 0xEA);
    // An offset of 0 means the chain has no such table, and the check is skipped.
    if (commandTable != 0) {
        const uint64_t table = at + commandTable;
        if (!bytes.Has(table, kCommandHeader)) {
            return false;
        }
        // Three 16-bit counts make at most 196605 commands, so the size in bytes cannot overflow.
        const uint64_t commands =
            uint64_t{bytes.U16(table)} + bytes.U16(table + 2) + bytes.U16(table + 4);
        if (!bytes.Has(table + kCommandHeader, commands * kCommandSize)) {
            return false;
        }
    }
    if (programMap != 0 && programs > 0 && !bytes.Has(at + programMap, programs)) {
        return false;
    }
    if (cellPlayback != 0 && cells > 0 &&
        !bytes.Has(at + cellPlayback, cells * kCellPlaybackSize)) {
        return false;
    }
    if (cellPosition != 0 && cells > 0 &&
        !bytes.Has(at + cellPosition, cells * kCellPositionSize)) {
        return false;
    }
    return true;
}

}  // namespace

bool IsSoundTitleSetIfo(const std::vector<uint8_t>& data) {
    const Bytes bytes(data);
    if (!bytes.Has(0, kSector) || std::memcmp(bytes.At(0), "DVDVIDEO-VTS", 12) != 0) {
        return false;
    }
    // A 32-bit sector number times 2048 fits in 64 bits, and Has refuses any result past the
    // 32-bit limit.
    const uint64_t pgcit = uint64_t{bytes.U32(0xCC)} * kSector;
    if (pgcit == 0 || !bytes.Has(pgcit, kPgcitHeader)) {
        return false;
    }
    const uint64_t chains = bytes.U16(pgcit);
    if (chains > kMaxChains || !bytes.Has(pgcit + kPgcitHeader, chains * kSearchPointer)) {
        return false;
    }
    for (uint64_t i = 0; i < chains; ++i) {
        // Each 8-byte search pointer holds the chain's offset from the table start in its last
        // four bytes.
        const uint64_t start = bytes.U32(pgcit + kPgcitHeader + i * kSearchPointer + 4);
        if (!IsSoundChain(bytes, pgcit + start)) {
            return false;
        }
    }
    return true;
}

}  // namespace ifoinfo
