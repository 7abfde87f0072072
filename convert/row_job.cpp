/*
 * Fills job inputs from the run-wide settings and from the row's source, disc info, title and cut,
 * then passes them to the disc builder or the file builder. RowJobSeconds gives the same row's
 * length in seconds.
 */
#include "convert/row_job.h"

#include "sources/clock.h"

JobTemplate BuildRowJob(const RowJobContext& context, const QString& caption, const JobRow& row) {
    JobInputs in;
    in.profile = context.profile;
    in.dvdEdition = context.dvdEdition;
    in.outputFolderText = context.outputFolderText;
    in.caption = caption;
    in.source = row.source;
    in.convertInfo = row.dvd;
    in.titleRef = row.titleRef;
    in.fileCut = row.fileCut;
    in.keepHdr = context.keepHdr;
    return row.IsDvd() ? BuildDvdJob(in, context.encoderPath, context.programFolder)
                       : BuildFileJob(in, context.encoderPath, context.programFolder);
}

qint64 RowJobSeconds(const JobRow& row) {
    const qint64 range = row.CutEnd() - row.CutBegin();
    // Example: a cut from 60 to 180 gives 120. A file without an active cut, or an empty range,
    // falls back to parsing the source's duration text.
    return (row.IsDvd() || row.fileCut.Active()) && range > 0 ? range
                                                              : ParseClock(row.source.DurationText);
}
