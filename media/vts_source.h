// Reads a sector range of a DVD title set's VOB files through libdvdread and hands it to
// libavformat as one MPEG program stream.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "media/dvd_ptr.h"
#include "media/ff_ptr.h"
#include "media/vts_address.h"

namespace media {

class VtsSource {
  public:
    // Opens the disc folder and the title set's VOBs; throws MediaError with a reason.
    static std::unique_ptr<VtsSource> Open(const VtsAddress& address);

    VtsSource(const VtsSource&) = delete;
    VtsSource& operator=(const VtsSource&) = delete;

    // The byte stream of the range; owned by this object.
    AVIOContext* Io() const { return io_.get(); }
    int64_t SizeBytes() const { return sectorCount_ * kSectorBytes; }
    // The sector the demuxer reads next, in the title set's numbering (for a player that
    // reports where it is on the disc).
    int32_t CurrentSector() const {
        return static_cast<int32_t>(firstSector_ + position_ / kSectorBytes);
    }

    // The subpicture colours of the program chain that holds the range, as 0xRRGGBB values,
    // so that subtitles are drawn in the colours the disc's author chose.
    std::optional<std::vector<uint32_t>> SubpicturePalette() const { return palette_; }

    static constexpr int64_t kSectorBytes = 2048;

  private:
    VtsSource() = default;
    static int ReadPacket(void* opaque, uint8_t* buf, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);
    int Read(uint8_t* buf, int size);
    void LoadPalette(int titleSet);

    DvdReaderPtr dvd_;
    DvdFilePtr file_;
    IoContextPtr io_;
    int32_t firstSector_ = 0;
    int64_t sectorCount_ = 0;
    int64_t position_ = 0;  // byte offset inside the range
    std::vector<uint8_t> sector_;
    int64_t cachedSector_ = -1;
    std::optional<std::vector<uint32_t>> palette_;
};

}  // namespace media
