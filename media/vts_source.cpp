/*
 * Opens a DVD title set's VOB files with libdvdread and gives libavformat a sector range of them
 * as one seekable byte stream. Open checks the folder, the title set and the range, clips the
 * range's end to the files' size, builds an AVIOContext whose read and seek callbacks receive this
 * object as opaque, then loads the subpicture palette. Read turns the byte position inside the
 * range into title-set sectors, offset by firstSector_. It reads whole sectors straight into
 * libavformat's buffer and partial ones through a one-sector cache. position_ is shared by Read,
 * Seek and CurrentSector.
 */
#include "media/vts_source.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "media/av_error.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <dvdread/ifo_types.h>

namespace media {

namespace {

// libdvdread reports every missing optional file on stderr; the tool's console belongs to
// its own report and progress lines.
void QuietLog(void*, dvd_logger_level_t, const char*, va_list) {}
// Passed to DVDOpen2, so libdvdread's messages go nowhere.
const dvd_logger_cb kQuietLogger = {QuietLog};

// 32 sectors of 2048 bytes give a 65536-byte AVIO buffer.
constexpr int kIoBufferSectors = 32;

// Adding 0.5 before truncation rounds to the nearest value, and the clamp holds out-of-range
// results to 0..255.
uint8_t Clamp8(double v) {
    return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
}

// Treats the entry as Y in bits 16–23, Cr in bits 8–15 and Cb in bits 0–7, and converts it with
// full-range BT.601 coefficients. For example, 0x108080 has cr = cb = 0 and becomes 0x101010.
uint32_t YcrcbToRgb(uint32_t entry) {
    const double y = (entry >> 16) & 0xff;
    const double cr = ((entry >> 8) & 0xff) - 128.0;
    const double cb = (entry & 0xff) - 128.0;
    const uint8_t r = Clamp8(y + 1.402 * cr);
    const uint8_t g = Clamp8(y - 0.344136 * cb - 0.714136 * cr);
    const uint8_t b = Clamp8(y + 1.772 * cb);
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

}  // namespace

std::unique_ptr<VtsSource> VtsSource::Open(const VtsAddress& address) {
    std::unique_ptr<VtsSource> source(new VtsSource());
    // libdvdread reports a missing path on stderr past its logger; it is not asked at all.
    std::error_code missing;
    // The error_code overload does not throw. A missing or unreadable folder leaves dvd_ empty,
    // and the check below reports it.
    if (std::filesystem::exists(address.discFolder, missing)) {
        source->dvd_.reset(DVDOpen2(nullptr, &kQuietLogger, address.discFolder.c_str()));
    }
    if (!source->dvd_) {
        throw MediaError("cannot open the DVD folder " + address.discFolder);
    }
    source->file_.reset(DVDOpenFile(source->dvd_.get(), address.titleSet, DVD_READ_TITLE_VOBS));
    if (!source->file_) {
        char name[32];
        std::snprintf(name, sizeof name, "VTS_%02d", address.titleSet);
        throw MediaError(std::string("the DVD folder has no video files of title set ") + name);
    }
    // DVDFileSize counts sectors; zero or a negative error both end the open.
    const ssize_t fileSectors = DVDFileSize(source->file_.get());
    if (fileSectors <= 0) {
        throw MediaError("the video files of the title set cannot be read");
    }
    // Only the begin sector must lie inside the files; the end is clipped. With begin 100, end
    // 5000 and 4000 sectors, lastSector is 3999 and sectorCount_ is 3900.
    if (address.beginSector >= fileSectors) {
        throw MediaError("the begin sector " + std::to_string(address.beginSector) +
                         " lies beyond the end of the title set (" + std::to_string(fileSectors) +
                         " sectors)");
    }
    source->firstSector_ = address.beginSector;
    // A range that runs past the last sector simply ends there.
    const int64_t lastSector = std::min<int64_t>(address.endSector, fileSectors - 1);
    source->sectorCount_ = lastSector - address.beginSector + 1;
    source->sector_.resize(kSectorBytes);

    const int bufferSize = kIoBufferSectors * kSectorBytes;
    // The buffer comes from av_malloc because the AVIOContext takes it over. It is freed here by
    // hand only when the context cannot be made.
    auto* buffer = static_cast<uint8_t*>(av_malloc(bufferSize));
    if (!buffer) {
        throw MediaError("out of memory");
    }
    AVIOContext* io = avio_alloc_context(buffer, bufferSize, 0, source.get(),
                                         &VtsSource::ReadPacket, nullptr, &VtsSource::Seek);
    if (!io) {
        av_free(buffer);
        throw MediaError("out of memory");
    }
    source->io_.reset(io);
    // Must run after firstSector_ is set, since the chain is chosen by the cell that holds that
    // sector. A failed lookup leaves palette_ empty and is not an error.
    source->LoadPalette(address.titleSet);
    return source;
}

void VtsSource::LoadPalette(int titleSet) {
    IfoPtr ifo(ifoOpen(dvd_.get(), titleSet));
    if (!ifo || !ifo->vts_pgcit) {
        return;
    }
    const pgcit_t* table = ifo->vts_pgcit;
    // The first chain with a cell whose sector range holds firstSector_ wins. Without one, the
    // first chain is used, and a null chain leaves no palette.
    const pgc_t* chosen = nullptr;
    for (int i = 0; i < table->nr_of_pgci_srp && !chosen; ++i) {
        const pgc_t* pgc = table->pgci_srp[i].pgc;
        if (!pgc || !pgc->cell_playback) {
            continue;
        }
        for (int c = 0; c < pgc->nr_of_cells; ++c) {
            const cell_playback_t& cell = pgc->cell_playback[c];
            if (cell.first_sector <= static_cast<uint32_t>(firstSector_) &&
                static_cast<uint32_t>(firstSector_) <= cell.last_sector) {
                chosen = pgc;
                break;
            }
        }
    }
    if (!chosen && table->nr_of_pgci_srp > 0) {
        chosen = table->pgci_srp[0].pgc;
    }
    if (!chosen) {
        return;
    }
    std::vector<uint32_t> colours;
    for (uint32_t entry : chosen->palette) {
        colours.push_back(YcrcbToRgb(entry));
    }
    palette_ = std::move(colours);
}

// Static entry point for AVIO; opaque is the VtsSource given to avio_alloc_context in Open.
int VtsSource::ReadPacket(void* opaque, uint8_t* buf, int size) {
    return static_cast<VtsSource*>(opaque)->Read(buf, size);
}

int VtsSource::Read(uint8_t* buf, int size) {
    const int64_t total = SizeBytes();
    if (position_ >= total) {
        return AVERROR_EOF;
    }
    // Reads never cross the range's end: one sector before the end, a request for 65536 bytes is
    // cut to 2048.
    size = static_cast<int>(std::min<int64_t>(size, total - position_));
    int done = 0;
    while (done < size) {
        const int64_t sector = position_ / kSectorBytes;
        const int64_t within = position_ % kSectorBytes;
        const int want = size - done;
        // At a sector boundary, whole sectors go direct, and any tail goes through the cache on
        // the next pass. From position 0, a request for 5000 bytes reads two sectors (4096 bytes)
        // directly, then 904 bytes from the cached third.
        if (within == 0 && want >= kSectorBytes) {
            // Whole sectors go straight into the caller's buffer.
            const size_t count = static_cast<size_t>(want / kSectorBytes);
            const ssize_t got = DVDReadBlocks(file_.get(), static_cast<int>(firstSector_ + sector),
                                              count, buf + done);
            if (got <= 0) {
                // A short read returns what was already copied; EIO only when nothing was.
                return done > 0 ? done : AVERROR(EIO);
            }
            done += static_cast<int>(got * kSectorBytes);
            position_ += got * kSectorBytes;
            continue;
        }
        // cachedSector_ counts from the range's start and begins at -1, so the first partial read
        // always loads. Further small reads within the same sector touch the disc once.
        if (cachedSector_ != sector) {
            if (DVDReadBlocks(file_.get(), static_cast<int>(firstSector_ + sector), 1,
                              sector_.data()) != 1) {
                return done > 0 ? done : AVERROR(EIO);
            }
            cachedSector_ = sector;
        }
        const int part = static_cast<int>(std::min<int64_t>(kSectorBytes - within, want));
        std::memcpy(buf + done, sector_.data() + within, part);
        done += part;
        position_ += part;
    }
    return done;
}

int64_t VtsSource::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<VtsSource*>(opaque);
    const int64_t total = self->SizeBytes();
    int64_t target = 0;
    // AVSEEK_FORCE is masked off, and AVSEEK_SIZE reports the size without moving.
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return total;
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = self->position_ + offset;
            break;
        case SEEK_END:
            target = total + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    // Seeking to exactly the end is allowed, and the next Read then returns AVERROR_EOF.
    if (target < 0 || target > total) {
        return AVERROR(EINVAL);
    }
    self->position_ = target;
    return target;
}

}  // namespace media
