#pragma once

#include <QString>

// Reading the encoder's progress lines and turning them into the values
// the job list and the bar show. Progress is in hundredths of a per cent.

// Whole seconds after "time=" on a line that also has "bitrate=" later on;
// 0 when the line has none, no point in the number, or more than 100000.
qint64 ParseProgressSeconds(const QString& line);

// seconds * (10000 - headStart) / duration, rounded to the nearest integer.
// duration must be positive.
qint64 ScaledProgress(qint64 seconds, qint64 headStart, qint64 duration);

// The path an encoder's "Output: PATH" line names: its output took a numbered name because
// target was taken while it ran. Empty unless the line is one and names another file in
// target's folder.
QString AnnouncedOutput(const QString& line, const QString& target);

// "12.34%" for 1234, "00.05%" for 5, "100.00%" for 10000.
QString ProgressStatusText(qint64 value);

// The seconds after "time=" with their fraction, and the kilobytes after "size=" on a
// progress line; negative when the line has none.
double ProgressTime(const QString& line);
qint64 ProgressSizeKb(const QString& line);
