/*
 * Turns one IFO file, read through IfoReader, into job-list rows. ListIfo opens a handle and reads
 * the stream descriptions into the IfoEntry. It then reads each program chain's duration and cell
 * table and makes one row per chain, and in chapter mode one more per cell. Chains and cells with
 * no seconds, fewer than kMinSectors sectors or sectors outside 32 bits are skipped. The entry's
 * FirstRow and EndRow frame the rows it gave, which the catalogue uses to find a row's streams.
 */
#include "sources/dvd/dvd_lister.h"

#include <QFile>
#include <algorithm>
#include <limits>

#include "sources/clock.h"
#include "sources/dvd/dvd_texts.h"
#include "sources/dvd/ifo_reader.h"

namespace {

// Bounds of the IFO format (byte and word counts); a library answering more
// is broken, and trusting it would only waste memory.
constexpr int kMaxStreams = 255;
constexpr int kMaxChains = 65535;
constexpr int kMaxCells = 255;

// Each cell record in the buffer PGCICells fills is this many bytes: first sector at 0, last
// sector at 4, and hours, minutes and seconds at 13.
constexpr int kCellRecordSize = 17;
// Title mode looks for a cell longer than one second among only this many first cells.
constexpr int kCellsLookedAt = 101;
constexpr qint64 kMinSectors = 1000;
// A title's first sectors usually hold a still or a logo; start a little into
// the first real cell.
constexpr qint64 kLeadInSectors = 300;

struct CellRecord {
    qint64 firstSector = 0;
    qint64 lastSector = 0;
    qint64 seconds = 0;
};

struct ChainRecord {
    qint64 seconds = 0;
    std::vector<CellRecord> cells;
};

// Three bytes taken as plain hours, minutes and seconds: {1, 2, 3} gives 3723.
qint64 ClockSeconds(const uint8_t* hms) {
    return qint64{hms[0]} * 3600 + qint64{hms[1]} * 60 + hms[2];
}

// Little-endian, read as signed: bytes {0x10, 0x27, 0, 0} give 10000, and a set top bit gives a
// negative number that FitsSectors turns away.
qint64 ReadInt32(const uint8_t* bytes) {
    const uint32_t value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                           uint32_t{bytes[3]} << 24;
    return static_cast<int32_t>(value);
}

QString Text(const char* text) {
    return text == nullptr ? QString() : QString::fromLocal8Bit(text);
}

ChainRecord ReadChain(IfoReader& reader, int32_t handle, int chain) {
    uint8_t time[4] = {};
    // The call also fills time with the chain's duration; a negative count reads no cells.
    const int count = std::clamp(reader.PGCIInfo(handle, chain, time), 0, kMaxCells);
    // One spare record, so that a chain without cells still hands over memory.
    std::vector<uint8_t> buffer((count + 1) * kCellRecordSize, 0);
    reader.PGCICells(handle, chain, buffer.data());

    ChainRecord record;
    record.seconds = ClockSeconds(time);
    record.cells.reserve(count);
    for (int j = 0; j < count; ++j) {
        const uint8_t* cell = buffer.data() + j * kCellRecordSize;
        record.cells.push_back({ReadInt32(cell), ReadInt32(cell + 4), ClockSeconds(cell + 13)});
    }
    return record;
}

void ReadStreams(IfoReader& reader, int32_t handle, IfoEntry& entry) {
    entry.AudioCount = std::clamp(reader.NumAudio(handle), 0, kMaxStreams);
    // Cleared first, since a switch of view lists an entry again and would otherwise append the
    // descriptions twice.
    entry.AudioDescs.clear();
    for (int i = 0; i < entry.AudioCount; ++i) {
        entry.AudioDescs.append(Text(reader.AudioDesc(handle, i)));
    }
    entry.SubPicCount = std::clamp(reader.NumSubPic(handle), 0, kMaxStreams);
    entry.SubPicDescs.clear();
    for (int i = 0; i < entry.SubPicCount; ++i) {
        entry.SubPicDescs.append(Text(reader.SubPicDesc(handle, i)));
    }
}

// The sector fields are 32-bit; a damaged table can name ranges they cannot hold.
bool FitsSectors(qint64 begin, qint64 end) {
    return begin >= 0 && end >= 0 && begin <= std::numeric_limits<int32_t>::max() &&
           end <= std::numeric_limits<int32_t>::max();
}

DvdRow MakeRow(const QString& caption, const QString& frameSize, const IfoEntry& entry,
               const QString& audioCode, qint64 begin, qint64 end, qint64 beginSecond,
               qint64 seconds, bool isTitle) {
    DvdRow row;
    row.Caption = caption;
    row.FrameSize = frameSize;
    row.Convert.AudioCode = audioCode;
    row.Convert.SubtitleCode = QStringLiteral("0");
    row.Convert.BeginSector = static_cast<int32_t>(begin);
    row.Convert.EndSector = static_cast<int32_t>(end);
    row.Convert.IfoPath = entry.IfoPath;
    row.Convert.Duration = seconds;
    row.Convert.BeginSecond = static_cast<int32_t>(beginSecond);
    row.Convert.EndSecond = static_cast<int32_t>(beginSecond + seconds);
    row.Ref.BeginSector = row.Convert.BeginSector;
    row.Ref.EndSector = row.Convert.EndSector;
    row.Ref.BeginSecond = row.Convert.BeginSecond;
    row.Ref.EndSecond = row.Convert.EndSecond;
    row.Ref.IsTitle = isTitle ? 1 : 0;
    return row;
}

enum class Mode { Titles, Chapters };

std::vector<DvdRow> ListIfo(IfoReader& reader, IfoEntry& entry, int firstRow, Mode mode) {
    entry.FirstRow = firstRow;
    // Set before anything can fail, so an unopened file leaves an empty range at firstRow that
    // holds no row.
    entry.EndRow = firstRow;
    std::vector<DvdRow> rows;
    const QByteArray path = QFile::encodeName(entry.IfoPath);
    IfoHandle handle(reader, path.constData());
    if (handle.Id() == 0) {
        return rows;
    }
    const int32_t h = handle.Id();
    ReadStreams(reader, h, entry);
    const QString video = Text(reader.VideoDesc(h));
    const QString frameSize = SecondWord(video);
    const QString audioCode =
        entry.AudioCount > 0 ? StreamCode(entry.AudioDescs[0]) : QStringLiteral("0");
    // The second stream names the format in the media record; a title set with
    // one stream has no second, so that one stands in.
    QString audioFormat;
    if (entry.AudioCount > 0) {
        audioFormat = FirstWordWithBlank(entry.AudioDescs[std::min(1, entry.AudioCount - 1)]);
    }

    const int chains = std::clamp(reader.NumPGCI(h), 0, kMaxChains);
    for (int i = 0; i < chains; ++i) {
        const ChainRecord chain = ReadChain(reader, h, i);
        // A chain with zero seconds gives no row, and its cells give none either.
        if (chain.seconds == 0) {
            continue;
        }
        // A chain of nothing but short cells starts at its own first cell, not
        // at the start of the title set.
        qint64 begin = chain.cells.empty() ? 0 : chain.cells.front().firstSector;
        // Title mode starts kLeadInSectors into the first of the first kCellsLookedAt cells longer
        // than one second; chapter mode, or no such cell, keeps the first cell's start.
        if (mode == Mode::Titles) {
            const int looked = std::min<int>(kCellsLookedAt, chain.cells.size());
            for (int j = 0; j < looked; ++j) {
                if (chain.cells[j].seconds > 1) {
                    begin = chain.cells[j].firstSector + kLeadInSectors;
                    break;
                }
            }
        }
        // A chain without cells has no last sector; it falls under the size rule.
        const qint64 end = chain.cells.empty() ? 0 : chain.cells.back().lastSector;
        // Example: begin 5300 and a last sector of 6000 span 700 sectors, under kMinSectors, so
        // the chain gives no row.
        if (end - begin < kMinSectors || !FitsSectors(begin, end)) {
            continue;
        }
        // Numbers follow the row's place in the whole list, chapter rows included: with firstRow 4
        // the first title is number 5, and after it and three chapters the next is 9.
        const int number = firstRow + static_cast<int>(rows.size()) + 1;
        DvdRow title = MakeRow(QStringLiteral("Title_") + TwoDigits(number), frameSize, entry,
                               audioCode, begin, end, 0, chain.seconds, true);
        // Chapter mode leaves both formats empty on every row.
        if (mode == Mode::Titles) {
            title.VideoFormat = FirstWordWithBlank(video);
            title.AudioFormat = audioFormat;
        }
        rows.push_back(title);
        if (mode == Mode::Titles) {
            continue;
        }

        qint64 offset = 0;  // all earlier cells count, listed or not
        for (size_t j = 0; j < chain.cells.size(); ++j) {
            const CellRecord& cell = chain.cells[j];
            const qint64 cellOffset = offset;
            offset += cell.seconds;
            // Chapter numbers are cell indices, so a skipped cell leaves a gap. Example: cells of
            // 10, 0 and 20 seconds give chapters 1 at seconds 0-10 and 3 at 10-30.
            if (cell.seconds == 0 || cell.lastSector - cell.firstSector < kMinSectors ||
                !FitsSectors(cell.firstSector, cell.lastSector)) {
                continue;
            }
            rows.push_back(MakeRow(QStringLiteral("  Chapter_") + TwoDigits(j + 1), frameSize,
                                   entry, audioCode, cell.firstSector, cell.lastSector, cellOffset,
                                   cell.seconds, false));
        }
    }
    entry.EndRow = firstRow + static_cast<int>(rows.size());
    return rows;
}

}  // namespace

std::vector<DvdRow> ListIfoTitles(IfoReader& reader, IfoEntry& entry, int firstRow) {
    return ListIfo(reader, entry, firstRow, Mode::Titles);
}

std::vector<DvdRow> ListIfoChapters(IfoReader& reader, IfoEntry& entry, int firstRow) {
    return ListIfo(reader, entry, firstRow, Mode::Chapters);
}

// The duration becomes HH:MM:SS text through FormatClock; the range and streams are copied from
// Convert and Ref as they stand.
JobRow JobRowOf(const DvdRow& row) {
    JobRow record;
    record.source.FrameSize = row.FrameSize;
    record.source.DurationText = FormatClock(row.Convert.Duration);
    record.source.VideoFormat = row.VideoFormat;
    record.source.AudioFormat = row.AudioFormat;
    record.dvd = row.Convert;
    record.titleRef = row.Ref;
    return record;
}
