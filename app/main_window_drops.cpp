// Sources dropped onto the main window or its job list. Each kind is added
// the way its own command adds it, with the same refusals; the adding starts
// once the drop is over, so that the program the files come from is not kept
// waiting while they are probed.
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "app/main_window.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "sources/source_names.h"

namespace {

QStringList LocalPaths(const QMimeData* mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths << QDir::cleanPath(url.toLocalFile());
    return paths;
}

// Told once the adding is over, so that nothing dropped goes without a word.
QString SkippedDropsText(int skipped) {
    return skipped == 1 ? QStringLiteral(
                              "1 dropped file was skipped: it is not a video file the program "
                              "can add.")
                        : QStringLiteral(
                              "%1 dropped files were skipped: they are not video files the "
                              "program can add.")
                              .arg(skipped);
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // While a probe runs nothing can be added: the drop is refused outright.
    if (!adding_ && !LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!adding_)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalPaths(event->mimeData());
    if (adding_ || paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    QTimer::singleShot(0, this, [this, paths] { AddDroppedSources(paths); });
}

void MainWindow::AddDroppedSources(const QStringList& paths) {
    if (adding_ || RefusedDuringPreviewOrRun())
        return;
    const bool dvdEdition = Editions::IsDvdEdition(state.EditionName);
    QStringList ifoFiles;  // listed together, as one choice of Add IFO
    int skipped = 0;
    {
        AddingScope scope(this);
        for (const QString& path : paths) {
            if (addCancelled_)
                return;
            const QFileInfo info(path);
            if (dvdEdition && IsDiscFolder(path)) {
                ListDvdFolder(path);
            } else if (info.isDir()) {
                AddFolderEntries(path);
            } else if (dvdEdition && IsIfoName(info.fileName())) {
                ifoFiles << path;
            } else if (info.isFile() && IsSupportedVideoName(info.fileName())) {
                jobView_->show();
                AddSourceFile(path);
            } else {
                ++skipped;
            }
        }
    }
    if (!ifoFiles.isEmpty())
        ListIfoFiles(ifoFiles);
    FinishAdding();
    if (skipped > 0)
        context_.prompts->Information(this, SkippedDropsText(skipped));
}
