#pragma once

#include <QString>

#include "convert/job_template.h"
#include "probe/probe_report.h"

// What a finished job's output has to hold for the row to count as done.
struct OutputExpectation {
    bool video = true;
    bool audio = true;
    double minimumSeconds = 0;  // 0 when the job's length is unknown
    double lengthSeconds = 0;   // the length of what the job reads
};

// A job's output is expected to have video and sound when the source has them
// and the options keep them, and at least 90% of the
// job's length (for a range of a disc, of the length after its lead-in).
OutputExpectation ExpectedOutput(const JobTemplate& job);

// Seconds of a "HH:MM:SS.ff" report duration; negative when it is not one.
double ReportSeconds(const QString& exactDuration);

// Renames an output that failed its check to "NAME (incomplete).EXT" beside it ("NAME
// (incomplete 2).EXT" and on when that is taken; nothing is ever replaced). The new path, or
// empty when the file is not there or could not be renamed.
QString SetAsideIncomplete(const QString& path);

// Empty when the report of the output meets the expectation; otherwise what
// is missing, in a few words.
QString OutputShortfall(const ProbeReport& output, const OutputExpectation& expected);
