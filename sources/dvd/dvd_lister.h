#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "sources/job_row.h"
#include "sources/row_records.h"

class IfoReader;

// One opened IFO file of the list: its streams and the rows it gave.
struct IfoEntry {
    int32_t FirstRow = 0;  // the row count before this IFO was listed
    int32_t EndRow = 0;    // the row count after (one past its last row)
    int32_t AudioCount = 0;
    QStringList AudioDescs;
    int32_t SubPicCount = 0;
    QStringList SubPicDescs;
    QString IfoPath;

    bool HoldsRow(int row) const { return row >= FirstRow && row < EndRow; }
};

// A title or chapter row as the job list shows and keeps it. The window adds
// the Time column and the media record's DurationText as
// FormatClock(Convert.Duration) and the Output Size column from
// Convert.Duration.
struct DvdRow {
    QString Caption;      // "Title_03", "  Chapter_02"
    QString FrameSize;    // "Width * Height" column and the media record
    QString VideoFormat;  // title mode only: "MPEG-2 "
    QString AudioFormat;  // title mode only: first word of a stream description
    ConvertInfo Convert;
    TitleRef Ref;
};

// Reads the streams of entry.IfoPath into entry and lists its program chains
// as rows that follow firstRow rows already in the list; sets FirstRow and
// EndRow. A file the library cannot open gives no rows. The handle is closed
// before returning.
std::vector<DvdRow> ListIfoTitles(IfoReader& reader, IfoEntry& entry, int firstRow);

// The same with one row per chain followed by one row per cell (chapter).
std::vector<DvdRow> ListIfoChapters(IfoReader& reader, IfoEntry& entry, int firstRow);

// The job list's record of a listed row: the media record as the disc gives it
// (duration FormatClock(Convert.Duration)), its range and streams.
JobRow JobRowOf(const DvdRow& row);
