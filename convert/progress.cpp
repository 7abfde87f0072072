/*
 * Reads the encoder's progress lines and turns them into values for display. It takes whole
 * seconds for the bar, the time with its fraction and the kilobytes written for pacing and sizes,
 * and checks "Output: " lines that name a renamed output. ScaledProgress turns seconds into
 * hundredths of a per cent after a head start, and ProgressStatusText formats such a value. None
 * of the functions keeps any state, so they can be called in any order.
 */
#include "progress.h"

#include <QFileInfo>

qint64 ParseProgressSeconds(const QString& line) {
    const int p = line.indexOf(QLatin1String("time="));
    const int q = line.indexOf(QLatin1String("bitrate="));
    if (p < 0 || q < 0 || q <= p)
        return 0;
    // 5 skips the text "time=" itself.
    const int start = p + 5;
    const int point = line.indexOf(QLatin1Char('.'), start);
    // The point must come before "bitrate=", so that a point further along the line is not taken
    // for this one.
    if (point < 0 || point >= q)
        return 0;
    const QString number = line.mid(start, point - start);
    bool ok = false;
    // Only plain digits parse, so "time=75.20" gives 75, while a clock-style "00:01:15.20" fails
    // and gives 0.
    const qint64 seconds = number.toLongLong(&ok);
    if (!ok || seconds > 100000)
        return 0;
    return seconds;
}

qint64 ScaledProgress(qint64 seconds, qint64 headStart, qint64 duration) {
    // Example: 30 seconds, headStart 100 and duration 120 give 297000, and (297000 + 60) / 120 =
    // 2475.
    const qint64 numerator = seconds * (10000 - headStart);
    // Round half away from zero, in integers.
    const qint64 half = duration / 2;
    // Integer division truncates toward zero, so a negative numerator is rounded on its magnitude
    // and then negated.
    return numerator >= 0 ? (numerator + half) / duration : -((-numerator + half) / duration);
}

QString ProgressStatusText(qint64 value) {
    return QStringLiteral("%1.%2%")
        .arg(value / 100, 2, 10, QLatin1Char('0'))
        .arg(value % 100, 2, 10, QLatin1Char('0'));
}

QString AnnouncedOutput(const QString& line, const QString& target) {
    static const QString kPrefix = QStringLiteral("Output: ");
    if (!line.startsWith(kPrefix))
        return QString();
    const QString path = line.mid(kPrefix.size());
    const QFileInfo announced(path);
    const QFileInfo asked(target);
    // Only a name beside the target: a line is no licence to look at files elsewhere.
    if (announced.fileName().isEmpty() || path == target ||
        announced.absolutePath() != asked.absolutePath())
        return QString();
    return path;
}

namespace {
// The number that follows `key` up to the next blank, skipping the blanks before it.
QString FieldAfter(const QString& line, QLatin1String key) {
    const int p = line.indexOf(key);
    if (p < 0)
        return {};
    int start = p + key.size();
    // "size=    2048kB" skips the four blanks and yields "2048kB".
    while (start < line.size() && line[start] == QLatin1Char(' '))
        ++start;
    int end = start;
    while (end < line.size() && line[end] != QLatin1Char(' '))
        ++end;
    return line.mid(start, end - start);
}
}  // namespace

double ProgressTime(const QString& line) {
    bool ok = false;
    const double seconds = FieldAfter(line, QLatin1String("time=")).toDouble(&ok);
    return ok && seconds >= 0 ? seconds : -1;
}

qint64 ProgressSizeKb(const QString& line) {
    QString field = FieldAfter(line, QLatin1String("size="));
    // A field without the unit, such as "N/A", is refused.
    if (!field.endsWith(QLatin1String("kB")))
        return -1;
    field.chop(2);
    bool ok = false;
    const qint64 kb = field.toLongLong(&ok);
    return ok && kb >= 0 ? kb : -1;
}
