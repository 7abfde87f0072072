/*
 * Decides by name which files and folders the adders take, and puts names in order. The open
 * dialog's filter text is the one source for IsSupportedVideoName, whose patterns are taken from
 * the filter's first choice and compiled once, while Add Folder keeps its own shorter extension
 * list, matched through LowerExtension. Command-line arguments become clean absolute paths, and
 * names are sorted by a comparison that reads runs of digits as numbers.
 */
#include "source_names.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {

const QString kOpenFilter = QStringLiteral(
    "All Support "
    "Format|*.avi;*.mpg;*.mpeg;*.wmv;*.asf;*.asx;*.mov;*.dat;*.qt;*.vob;*.3gp;*.3g2;*.mp4;*.m4v;"
    "*.rm;*.rmvb;*.ram;*.mkv;*.flv;*.mjpg;*.mjpeg;*.ts;*.m2ts;*.h264;*.xwmv;*.yuv;|WMV "
    "Format(*.wmv;*.asf;*.asx;)|*.wmv;*.asf;*.asx;|MPEG Format(*.mpg;*.mpeg;)|*.mpg;*.mpeg;|AVI "
    "Format(*.avi;)|*.avi;|Quick Time Format(*.qt;*.mov;)|*.qt;*.mov;|VCD "
    "Format(*.dat;)|*.dat;|MP4 Format(*.mp4;*.m4v;*.m4a)|*.mp4;*.m4v;*m4a;|DVD "
    "Format(*.vob)|*.vob;|3GP Format(*.3gp)|*.3gp;|RM Format(*.rm;*.rmvb;*.ram;)|*.rm;*.rmvb;"
    "*.ram;|FLV Format(*.flv;)|*,flv;|All File(*.*)|*.*;");

// Takes the text from the last dot on, lowered: "Clip.MP4" gives ".mp4", "a.tar.gz" gives ".gz",
// and a name with no dot gives empty text, which no extension list holds.
QString LowerExtension(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot).toLower();
}

}  // namespace

QString OpenDialogFilter() {
    return kOpenFilter;
}

bool IsSupportedVideoName(const QString& fileName) {
    // The patterns of the filter's first choice, matched as the dialog does:
    // whole names, any case.
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> list;
        // section with 1, 1 is the text between the first and second '|', the first choice's
        // patterns; the trailing ';' leaves an empty piece, which is dropped. Each wildcard
        // becomes an anchored expression, so "*.mp4" matches "a.mp4" but not "a.mp4.part".
        for (const QString& p : kOpenFilter.section(QLatin1Char('|'), 1, 1)
                                    .split(QLatin1Char(';'), Qt::SkipEmptyParts))
            list << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                       QRegularExpression::CaseInsensitiveOption);
        return list;
    }();
    for (const QRegularExpression& p : patterns)
        if (p.match(fileName).hasMatch())
            return true;
    return false;
}

bool IsFolderVideoName(const QString& fileName) {
    static const QStringList kExtensions = {".avi", ".mpg", ".vob", ".mpeg", ".3gp",
                                            ".mp4", ".flv", ".rm",  ".m4v",  ".rmvb",
                                            ".wmv", ".asf", ".qt",  ".asx"};
    return kExtensions.contains(LowerExtension(fileName));
}

bool IsIfoName(const QString& fileName) {
    return LowerExtension(fileName) == QLatin1String(".ifo");
}

bool IsDiscFolder(const QString& path) {
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    if (info.fileName().compare(QLatin1String("video_ts"), Qt::CaseInsensitive) == 0)
        return true;
    // Only the folder itself and its direct children are looked at; a VIDEO_TS two levels down
    // does not count.
    const QStringList inside = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : inside)
        if (name.compare(QLatin1String("video_ts"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList AbsoluteSourcePaths(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        // Launchers that pass addresses instead of paths give file: addresses.
        if (argument.startsWith(QLatin1String("file:"))) {
            const QUrl url(argument);
            // An address Qt does not count as a local file falls through and is made absolute like
            // any other argument.
            if (url.isLocalFile()) {
                paths << QDir::cleanPath(url.toLocalFile());
                continue;
            }
        }
        // A relative argument resolves against the current folder; cleanPath drops "." and ".."
        // parts and doubled separators, so "./a/../b.mp4" becomes FOLDER/b.mp4.
        paths << QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
    }
    return paths;
}

void SortInNaturalOrder(QStringList& names) {
    // Runs of digits compare by their value, the rest letter by letter ignoring case.
    const auto less = [](const QString& a, const QString& b) {
        qsizetype i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            if (a[i].isDigit() && b[j].isDigit()) {
                qsizetype endA = i, endB = j;
                while (endA < a.size() && a[endA].isDigit())
                    ++endA;
                while (endB < b.size() && b[endB].isDigit())
                    ++endB;
                // Leading zeros do not count; a longer number is a larger one.
                QStringView numberA = QStringView(a).mid(i, endA - i);
                QStringView numberB = QStringView(b).mid(j, endB - j);
                while (numberA.size() > 1 && numberA.front() == QLatin1Char('0'))
                    numberA = numberA.mid(1);
                while (numberB.size() > 1 && numberB.front() == QLatin1Char('0'))
                    numberB = numberB.mid(1);
                // Traced: "clip02" against "clip10": the letters match, "02" trims to "2", one
                // digit against two, so clip02 sorts first; numbers of equal length compare digit
                // by digit.
                if (numberA.size() != numberB.size())
                    return numberA.size() < numberB.size();
                if (const int order = numberA.compare(numberB); order != 0)
                    return order < 0;
                i = endA;
                j = endB;
                continue;
            }
            const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
            if (x != y)
                return x < y;
            ++i;
            ++j;
        }
        // When one name runs out first, the shorter remainder comes first: "clip" sorts before
        // "clip2".
        if (a.size() - i != b.size() - j)
            return a.size() - i < b.size() - j;
        return a < b;  // equal but for case or zeros: one order on every machine
    };
    // The final a < b leaves only identical names tied, and stable_sort keeps those in the order
    // given.
    std::stable_sort(names.begin(), names.end(), less);
}
