/*
 * Cuts the short texts that DVD rows need out of stream descriptions and IFO paths. VtsAddress
 * joins the title-set number and disc folder taken from a path with a row's sectors and stream
 * codes into one address, and LongestRow picks a row by sector span. Paths may use either slash or
 * backslash, and no function keeps state.
 */
#include "sources/dvd/dvd_texts.h"

#include <algorithm>

namespace {

bool IsSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Searches backward from index before - 1, with before clamped to the length, and returns -1 when
// there is no separator, so callers can always take the text after it with +1.
int LastSeparator(const QString& path, int before) {
    for (int i = std::min<int>(before, path.size()) - 1; i >= 0; --i) {
        if (IsSeparator(path[i])) {
            return i;
        }
    }
    return -1;
}

}  // namespace

QString TwoDigits(qint64 n) {
    const QString text = QString::number(n);
    return n <= 9 && n >= 0 ? QLatin1Char('0') + text : text;
}

QString StreamCode(const QString& description) {
    const int close = description.indexOf(QLatin1Char(')'));
    if (close < 0) {
        return QStringLiteral("0");
    }
    // Clamped at 0, so a ")" near the start gives fewer than four characters: "(x)" gives "(x".
    const int from = std::max(0, close - 4);
    return description.mid(from, close - from);
}

QString StreamDisplayText(const QString& description) {
    const int open = description.indexOf(QLatin1Char('('));
    return open < 0 ? QString() : description.left(open);
}

QString FirstWordWithBlank(const QString& text) {
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank + 1);
}

QString SecondWord(const QString& text) {
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        return QString();
    }
    const int next = text.indexOf(QLatin1Char(' '), blank + 1);
    return next < 0 ? text.mid(blank + 1) : text.mid(blank + 1, next - blank - 1);
}

QString TitleSetNumber(const QString& ifoPath) {
    const QString name = ifoPath.mid(LastSeparator(ifoPath, ifoPath.size()) + 1);
    // Counts from the start of the bare name: positions 4 and 5 of "VTS_01_0.IFO" are "01". A
    // shorter name gives fewer characters.
    return name.mid(4, 2);
}

QString DiscFolder(const QString& ifoPath) {
    const int nameStart = LastSeparator(ifoPath, ifoPath.size());
    if (nameStart < 0) {
        return QStringLiteral(".");
    }
    const int folderStart = LastSeparator(ifoPath, nameStart);
    const QString folderName = ifoPath.mid(folderStart + 1, nameStart - folderStart - 1);
    // The reader looks for a title set's files in the folder it is given and in
    // its VIDEO_TS subfolder, so either works; the disc root reads better.
    int end = nameStart;
    // Traced: "/media/dvd/VIDEO_TS/VTS_01_0.IFO" gives "/media/dvd". "VIDEO_TS/VTS_01_0.IFO" has
    // no separator above the folder, so the result stays "VIDEO_TS".
    if (folderName.compare(QLatin1String("video_ts"), Qt::CaseInsensitive) == 0 &&
        folderStart >= 0) {
        end = folderStart;
    }
    // A folder in the root of the file system keeps its separator ("/").
    return end == 0 ? ifoPath.left(1) : ifoPath.left(end);
}

QString VtsAddress(const ConvertInfo& row, qint64 beginSector, qint64 endSector) {
    const QString star = QStringLiteral("*");
    return QStringLiteral("vts://") + TitleSetNumber(row.IfoPath) + star +
           QString::number(beginSector) + star + QString::number(endSector) + star + row.AudioCode +
           star + row.SubtitleCode + QStringLiteral("*/") + DiscFolder(row.IfoPath);
}

int LongestRow(const std::vector<ConvertInfo>& rows, int rowCount) {
    const int count = std::min<int>(rowCount, static_cast<int>(rows.size()));
    qint64 bestSpan = 0;
    int best = 0;
    for (int i = 0; i < count; ++i) {
        // Because bestSpan starts at 0, rows with a zero or negative span are never picked, and
        // the strict > keeps the first of equal spans.
        const qint64 span = qint64{rows[i].EndSector} - rows[i].BeginSector;
        if (span > bestSpan) {
            bestSpan = span;
            best = i;
        }
    }
    return best;
}
