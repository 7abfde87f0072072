/*
 * Walks a folder for title-set IFO files: every .ifo file except video_ts.ifo is collected, and a
 * child directory named video_ts (any case) is entered; other directories are not. Folders are
 * compared by canonical path and the depth is capped, so links cannot loop.
 */
#include "sources/dvd/dvd_scan.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// VIDEO_TS inside VIDEO_TS is legal but never deep; a link back up is not.
constexpr int kMaxDepth = 8;

bool Scan(const QString& folder, const std::function<void()>& pump, int depth,
          QSet<QString>& visited, QStringList& found) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A path that does not exist has no canonical form and is turned away.
    if (canonical.isEmpty() || depth > kMaxDepth || visited.contains(canonical)) {
        return false;
    }
    visited.insert(canonical);

    QString prefix = folder;
    if (!prefix.endsWith(QLatin1Char('/')) && !prefix.endsWith(QDir::separator())) {
        prefix += QDir::separator();
    }
    // Sorted by name, ignoring case, so the files are found in that order.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    bool success = false;
    for (const QFileInfo& entry : entries) {
        if (pump) {
            pump();
            pump();
        }
        const QString name = entry.fileName();
        if (entry.isDir()) {
            if (name.compare(QLatin1String("video_ts"), Qt::CaseInsensitive) == 0 &&
                Scan(prefix + name, pump, depth + 1, visited, found)) {
                success = true;
                // Once a video_ts folder yields a file, the rest of this folder is skipped; files
                // found before it stay in found.
                break;
            }
            continue;
        }
        if (!name.endsWith(QLatin1String(".ifo"), Qt::CaseInsensitive) ||
            name.compare(QLatin1String("video_ts.ifo"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        found.append(prefix + name);
        success = true;
    }
    return success;
}

}  // namespace

QStringList FindTitleSetIfos(const QString& folder, const std::function<void()>& pump) {
    QStringList found;
    QSet<QString> visited;
    Scan(folder, pump, 0, visited, found);
    return found;
}
