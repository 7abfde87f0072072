#pragma once

#include <QString>

// Where a snapshot of a row goes: folder + the caption without leading
// blanks, reduced to its file-name part, with ".bmp" for its extension;
// then "_1", "_2", ... while a file of that name exists. Never the name of
// an existing file.
QString FreeSnapshotPath(const QString& folder, const QString& caption);
