#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at path with bytes, or leaves the old file as it was. The bytes reach
// a temporary file beside it, are flushed and synced with every error checked, and only
// then take the file's name: a full disk or a failing device never leaves an empty or
// half-written file behind, and is never reported as a success. A private file is readable
// by its owner alone (0600). False with the reason in error when the file was not replaced.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error,
                    bool privateFile = false);
