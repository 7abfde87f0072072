#pragma once

#include <QString>
#include <cstdint>

#include "probe/probe_report.h"
#include "sources/clock.h"
#include "sources/row_records.h"
#include "sources/row_state.h"

// The part of a file a row converts, in seconds of the file: marked in the cutter. No cut
// (the whole file) while end is 0.
struct FileCut {
    int32_t begin = 0;
    int32_t end = 0;
    bool Active() const { return end > begin; }
};

// Everything the program knows about one row of the job list. The row owns
// it: removing or clearing rows takes their records along.
struct JobRow {
    // Names the row for as long as it is in the list and is never given to
    // another row, so that a late answer about a removed row finds nothing
    // instead of whichever row took its place. The list sets it.
    uint64_t Key = 0;
    SourceInfo source;       // media information: from the probe, or from the disc
    ConvertInfo dvd;         // a DVD row's range, streams and cut seconds; empty for files
    TitleRef titleRef;       // the sectors the conversion reads (the cutter narrows them)
    int audioChoice = 0;     // position in the audio stream list
    int subtitleChoice = 0;  // position in the subtitle list (0: "No Subtitle")
    QString outputFile;      // what the row's last job writes, once a run has started one
    RowState state;          // where it stands in the runs
    FileCut fileCut;         // a file row's marks; a disc row's are in dvd
    // The run leaves the row alone: it was finished in an earlier session, or its
    // source is gone.
    bool skipInRun = false;

    bool IsDvd() const { return !dvd.IfoPath.isEmpty(); }
    // Where the part the conversion takes begins and ends, in seconds of the title or file.
    int32_t CutBegin() const { return IsDvd() ? dvd.BeginSecond : fileCut.begin; }
    int32_t CutEnd() const {
        if (IsDvd())
            return dvd.EndSecond;
        return fileCut.Active() ? fileCut.end
                                : static_cast<int32_t>(ParseClock(source.DurationText));
    }
};
