#include "source_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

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
            if (url.isLocalFile()) {
                paths << QDir::cleanPath(url.toLocalFile());
                continue;
            }
        }
        paths << QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
    }
    return paths;
}
