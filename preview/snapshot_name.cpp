/*
 * Builds a free snapshot path: the caption is trimmed, cut down to its file-name part, its
 * extension is replaced with .bmp, and numbered suffixes are tried until no file or link of that
 * name exists.
 */
#include "preview/snapshot_name.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

QString FreeSnapshotPath(const QString& folder, const QString& caption) {
    QString name = caption;
    while (name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    // Only the file-name part: a caption never reaches outside the folder.
    const qsizetype cut =
        std::max({name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')),
                  name.lastIndexOf(QLatin1Char(':'))});
    if (cut >= 0)
        name = name.mid(cut + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a name such as ".x" whole instead of leaving an empty base.
    QString base = dot > 0 ? name.left(dot) : name;
    if (base.isEmpty())
        base = QStringLiteral("snapshot");
    const QDir dir(folder);
    QString path = dir.filePath(base + QStringLiteral(".bmp"));
    // A dangling symbolic link fails exists() because it is followed, so it is checked separately.
    for (int n = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".bmp"));
    return path;
}
