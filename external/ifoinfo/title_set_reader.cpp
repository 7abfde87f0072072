/*
 * Loads one title-set IFO file into a plain TitleSet copy. ReadTitleSet checks the file name and
 * reads the file, falling back to its BUP backup when the IFO fails IsSoundTitleSetIfo. It then
 * writes the accepted bytes into a fresh scratch folder and lets Parse open them there through
 * libdvdread. Parse copies the stream texts and the chain and cell timings out of libdvdread's
 * structures, and the deleters close those structures before the copy is returned. The scratch
 * folder is removed on every path out of ReadTitleSet.
 */
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

#include "external/ifoinfo/ifo_check.h"
#include "external/ifoinfo/stream_texts.h"
#include "external/ifoinfo/title_set.h"

namespace ifoinfo {

namespace {

namespace fs = std::filesystem;

// Used with unique_ptr in Parse. Because ifo is declared after reader, it is closed first on every
// return.
struct ReaderDeleter {
    void operator()(dvd_reader_t* reader) const { DVDClose(reader); }
};
struct IfoDeleter {
    void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};

// libdvdread reports every oddity of a damaged file; the caller only needs the verdict.
void DiscardLog(void*, dvd_logger_level_t, const char*, va_list) {}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Each nibble is one decimal digit; for example, 0x59 gives 59.
uint8_t FromBcd(uint8_t value) {
    return static_cast<uint8_t>((value >> 4) * 10 + (value & 0x0f));
}

PlayTime TimeOf(const dvd_time_t& time) {
    PlayTime result;
    result.hours = FromBcd(time.hour);
    result.minutes = FromBcd(time.minute);
    result.seconds = FromBcd(time.second);
    // Only the low six bits of frame_u are decoded as the frame count.
    result.frames = FromBcd(time.frame_u & 0x3f);
    return result;
}

// The number a stream carries in the program stream, as the first chain that
// enables it says; discs usually number them in order, so that is the fallback.
int AudioStreamNumber(const pgcit_t* pgcit, int index) {
    // Scans the chains in order and takes the first control entry whose high bit is set, reading
    // the number from bits 8 to 10. When no chain sets the bit, the attribute index is used
    // instead.
    for (int i = 0; i < pgcit->nr_of_pgci_srp; ++i) {
        const pgc_t* pgc = pgcit->pgci_srp[i].pgc;
        if (pgc != nullptr && (pgc->audio_control[index] & 0x8000) != 0) {
            return (pgc->audio_control[index] >> 8) & 0x07;
        }
    }
    return index;
}

// Works like AudioStreamNumber, but reads a five-bit number from bits 24 to 28, or from bits 16 to
// 20 when wide is set.
int SubpictureStreamNumber(const pgcit_t* pgcit, int index, bool wide) {
    for (int i = 0; i < pgcit->nr_of_pgci_srp; ++i) {
        const pgc_t* pgc = pgcit->pgci_srp[i].pgc;
        if (pgc != nullptr && (pgc->subp_control[index] & 0x80000000u) != 0) {
            const int shift = wide ? 16 : 24;
            return static_cast<int>((pgc->subp_control[index] >> shift) & 0x1f);
        }
    }
    return index;
}

void CopyStreams(const vtsi_mat_t& mat, const pgcit_t* pgcit, TitleSet& titleSet) {
    // The counts are bytes in the file; the attribute tables hold 8 and 32 entries.
    const int audioCount = mat.nr_of_vts_audio_streams < 8 ? mat.nr_of_vts_audio_streams : 8;
    for (int i = 0; i < audioCount; ++i) {
        const audio_attr_t& attr = mat.vts_audio_attr[i];
        // Only a lang_type of 1 passes the code on; otherwise 0 goes through and the text begins
        // with "Unknown".
        const uint16_t language = attr.lang_type == 1 ? attr.lang_code : 0;
        // The field plus one is passed as the channel count, so a field value of 1 shows as "2ch".
        titleSet.audio.push_back(AudioDescription(attr.audio_format, attr.channels + 1, language,
                                                  AudioStreamNumber(pgcit, i)));
    }
    const int subCount = mat.nr_of_vts_subp_streams < 32 ? mat.nr_of_vts_subp_streams : 32;
    // Any nonzero display aspect ratio counts as wide when choosing the subpicture bit field.
    const bool wide = mat.vts_video_attr.display_aspect_ratio != 0;
    for (int i = 0; i < subCount; ++i) {
        const subp_attr_t& attr = mat.vts_subp_attr[i];
        const uint16_t language = attr.type == 1 ? attr.lang_code : 0;
        titleSet.subpictures.push_back(
            SubpictureDescription(language, i, SubpictureStreamNumber(pgcit, i, wide)));
    }
    const video_attr_t& video = mat.vts_video_attr;
    titleSet.video = VideoDescription(video.mpeg_version, video.video_format,
                                      video.display_aspect_ratio, video.picture_size);
}

void CopyChains(const pgcit_t* pgcit, TitleSet& titleSet) {
    // One Chain per search pointer, so chain numbers match libdvdread's. A null pgc leaves a
    // default Chain with zero time and no cells rather than shifting the chains after it.
    titleSet.chains.resize(pgcit->nr_of_pgci_srp);
    for (int i = 0; i < pgcit->nr_of_pgci_srp; ++i) {
        const pgc_t* pgc = pgcit->pgci_srp[i].pgc;
        if (pgc == nullptr) {
            continue;
        }
        Chain& chain = titleSet.chains[i];
        chain.time = TimeOf(pgc->playback_time);
        if (pgc->cell_playback == nullptr) {
            continue;
        }
        chain.cells.reserve(pgc->nr_of_cells);
        for (int j = 0; j < pgc->nr_of_cells; ++j) {
            const cell_playback_t& source = pgc->cell_playback[j];
            Cell cell;
            cell.firstSector = source.first_sector;
            cell.lastSector = source.last_sector;
            cell.lastVobuStartSector = source.last_vobu_start_sector;
            cell.time = TimeOf(source.playback_time);
            chain.cells.push_back(cell);
        }
    }
}
// Title-set IFO files are a few hundred kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxIfoSize = 64u << 20;

// Refuses anything that is not a regular file, or that is larger than kMaxIfoSize, before
// allocating. It then succeeds only when as many bytes are read as file_size reported.
bool ReadSmallFile(const fs::path& file, std::vector<uint8_t>& bytes) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return false;
    }
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > kMaxIfoSize) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    bytes.assign(size, 0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    return in.gcount() == static_cast<std::streamsize>(size);
}

bool WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing before the check means a failure while flushing buffered data also makes the result
    // false.
    out.close();
    return !out.fail();
}

// VTS_nn_0.BUP beside the IFO, in whatever case the disc spells it.
fs::path FindBackup(const fs::path& ifo) {
    // The name has already passed TitleSetNumberOfName, so it has 12 characters and ends in IFO.
    // Only those three letters are replaced; for example, "vts_01_0.ifo" becomes "vts_01_0.BUP",
    // and the comparison below ignores case.
    std::string wanted = ifo.filename().string();
    wanted.replace(wanted.size() - 3, 3, "BUP");
    const fs::path folder = ifo.has_parent_path() ? ifo.parent_path() : fs::path(".");
    std::error_code error;
    // Stops at the first directory error. An empty path means no backup was found, and
    // ReadTitleSet treats it that way.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() == wanted.size() &&
            std::equal(name.begin(), name.end(), wanted.begin(),
                       [](char a, char b) { return Upper(a) == Upper(b); })) {
            return it->path();
        }
    }
    return {};
}

// A private folder below the temporary folder, removed with its contents.
class ScratchFolder {
  public:
    // Makes up to eight tries. Each name joins a random number with a process-wide counter, so
    // threads opening files at the same time get different names. create_directory returns false
    // for an existing name, so an existing folder is never reused. If there is no temporary folder
    // or all tries fail, path_ stays empty and Valid is false.
    ScratchFolder() {
        static std::atomic<unsigned> counter{0};
        std::error_code error;
        const fs::path base = fs::temp_directory_path(error);
        if (error) {
            return;
        }
        std::random_device random;
        for (int attempt = 0; attempt < 8 && path_.empty(); ++attempt) {
            const fs::path candidate =
                base / ("ifoinfo-" + std::to_string(random()) + "-" + std::to_string(++counter));
            if (fs::create_directory(candidate, error) && !error) {
                path_ = candidate;
            }
        }
    }
    ~ScratchFolder() {
        if (!path_.empty()) {
            std::error_code error;
            // The error_code overload keeps the destructor from throwing.
            fs::remove_all(path_, error);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Valid() const { return !path_.empty(); }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Opens the folder with a logger that discards every message. Every null result along the way
// returns nullptr, and the deleters release whatever was already opened.
std::unique_ptr<TitleSet> Parse(const fs::path& folder, int number) {
    const dvd_logger_cb logger{DiscardLog};
    const std::string folderText = folder.string();
    std::unique_ptr<dvd_reader_t, ReaderDeleter> reader(
        DVDOpen2(nullptr, &logger, folderText.c_str()));
    if (!reader) {
        return nullptr;
    }
    std::unique_ptr<ifo_handle_t, IfoDeleter> ifo(ifoOpenVTSI(reader.get(), number));
    if (!ifo || ifo->vtsi_mat == nullptr) {
        return nullptr;
    }
    if (!ifoRead_PGCIT(ifo.get()) || ifo->vts_pgcit == nullptr) {
        return nullptr;
    }
    const pgcit_t* pgcit = ifo->vts_pgcit;
    // CopyStreams and CopyChains read pgci_srp for every counted chain, so a positive count needs
    // a table.
    if (pgcit->nr_of_pgci_srp > 0 && pgcit->pgci_srp == nullptr) {
        return nullptr;
    }
    auto titleSet = std::make_unique<TitleSet>();
    CopyStreams(*ifo->vtsi_mat, pgcit, *titleSet);
    CopyChains(pgcit, *titleSet);
    return titleSet;
}

}  // namespace

// Takes a bare file name. It must be exactly 12 characters and match the pattern after
// uppercasing, with each '#' a digit. "vts_07_0.ifo" gives 7; "VTS_00_0.IFO" gives 0, the same as
// a rejected name.
int TitleSetNumberOfName(const std::string& fileName) {
    // VTS_nn_0.IFO
    if (fileName.size() != 12) {
        return 0;
    }
    const std::string pattern = "VTS_##_0.IFO";
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = Upper(fileName[i]);
        if (pattern[i] == '#' ? (c < '0' || c > '9') : c != pattern[i]) {
            return 0;
        }
    }
    return (fileName[4] - '0') * 10 + (fileName[5] - '0');
}

std::unique_ptr<TitleSet> ReadTitleSet(const std::string& path) {
    const fs::path file(path);
    const int number = TitleSetNumberOfName(file.filename().string());
    if (number == 0) {
        return nullptr;
    }
    // A damaged IFO is replaced by its backup copy, as players do.
    std::vector<uint8_t> bytes;
    // The backup is used when the IFO cannot be read or fails the check, and it must pass the same
    // check.
    if (!ReadSmallFile(file, bytes) || !IsSoundTitleSetIfo(bytes)) {
        const fs::path backup = FindBackup(file);
        if (backup.empty() || !ReadSmallFile(backup, bytes) || !IsSoundTitleSetIfo(bytes)) {
            return nullptr;
        }
    }
    // libdvdread reads title sets from a folder by name; give it a folder that
    // holds exactly the checked bytes, so that nothing else can be read instead.
    const ScratchFolder scratch;
    char name[16];
    // Writes the upper-case name that libdvdread looks for. The number is at most 99, so the name
    // fits in 16 bytes.
    std::snprintf(name, sizeof name, "VTS_%02d_0.IFO", number);
    if (!scratch.Valid() || !WriteFile(scratch.Path() / name, bytes)) {
        return nullptr;
    }
    // scratch is destroyed only after Parse returns, when libdvdread has already closed its files
    // in the folder.
    return Parse(scratch.Path(), number);
}

}  // namespace ifoinfo
