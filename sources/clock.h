#pragma once

// Durations of rows are whole seconds shown as clock texts.

#include <QString>

// Whole seconds as HH:MM:SS; hours take more digits when needed.
QString FormatClock(qint64 seconds);
// HH:MM:SS (characters 1-2, 4-5, 7-8; the rest ignored) to seconds; 0 when
// any of the three pieces is not a number.
qint64 ParseClock(const QString& text);
