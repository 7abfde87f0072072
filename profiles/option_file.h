#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// One profile's block of the profile option file: four lines, numbered from
// 0, block N starting at line 4(N-1). A short file leaves the missing lines
// absent so callers keep what they had.
struct ProfileBlock {
    std::optional<QString> label;
    std::optional<QString> sizeLine;
    std::optional<QString> bitrateLine;
    std::optional<QString> encoderOptions;
};

// Reads block n of the file at path. Returns false (and a message naming the
// file) when the file cannot be opened; a file too short for the block is not
// an error.
bool ReadProfileBlock(const QString& path, int n, ProfileBlock* block, QString* error);

// Splits a size or bit-rate line: the text up to each blank is a token; an
// empty token (leading or double blank) ends the list; a tail without a blank
// counts only when it is at least two characters long.
QStringList SplitOptionLine(const QString& line);
