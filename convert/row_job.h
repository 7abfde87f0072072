#pragma once

#include <QString>

#include "convert/job_template.h"
#include "sources/job_row.h"

// The job of one row of the job list with the profile as chosen: what the
// window's run and the headless command both start.
struct RowJobContext {
    const ProfileState* profile = nullptr;
    bool dvdEdition = false;
    QString outputFolderText;  // settled when the run starts
    QString encoderPath;
    QString programFolder;
    bool keepHdr = true;  // HDR sources stay HDR in the profiles that can carry it
};

// A row from a disc reads its range of the disc, whatever the edition; any
// other row its file.
JobTemplate BuildRowJob(const RowJobContext& context, const QString& caption, const JobRow& row);

// The seconds of source a row's job converts, 0 when unknown: a disc row its range (the
// cutter may have narrowed it), a file the whole.
qint64 RowJobSeconds(const JobRow& row);
