#include "sources/clock.h"

namespace {

// Two or more digits starting at from; false when anything else is there.
bool ReadDigits(const QString& text, int from, int length, qint64* value) {
    const QString piece = text.mid(from, length);
    if (piece.size() != length)
        return false;
    for (QChar c : piece)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *value = piece.toLongLong();
    return true;
}

}  // namespace

QString FormatClock(qint64 seconds) {
    if (seconds < 0)
        seconds = 0;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

qint64 ParseClock(const QString& text) {
    // Hours normally take two characters; FormatClock writes more for 100
    // hours and above, so a longer run of digits before the first colon
    // counts as the hours too (otherwise such a clock would read as 0).
    int hourLength = 2;
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon > 2 && colon <= 9)
        hourLength = colon;
    qint64 h = 0, m = 0, s = 0;
    if (!ReadDigits(text, 0, hourLength, &h) || !ReadDigits(text, hourLength + 1, 2, &m) ||
        !ReadDigits(text, hourLength + 4, 2, &s))
        return 0;
    return h * 3600 + m * 60 + s;
}
