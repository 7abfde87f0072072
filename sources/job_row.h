#pragma once

#include "probe/probe_report.h"
#include "sources/row_records.h"

// Everything the program knows about one row of the job list. The row owns
// it: removing or clearing rows takes their records along.
struct JobRow {
    SourceInfo source;       // media information: from the probe, or from the disc
    ConvertInfo dvd;         // a DVD row's range, streams and cut seconds; empty for files
    TitleRef titleRef;       // the sectors the conversion reads (the cutter narrows them)
    int audioChoice = 0;     // position in the audio stream list
    int subtitleChoice = 0;  // position in the subtitle list (0: "No Subtitle")

    bool IsDvd() const { return !dvd.IfoPath.isEmpty(); }
};
