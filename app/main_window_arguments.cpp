// Sources named on the command line, as a file manager's "Open with" gives
// them: each is added as if it had been dropped on the window.
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "app/main_window.h"

namespace {

QString LocalPathOf(const QString& argument) {
    // Launchers that pass addresses instead of paths give file: addresses.
    if (argument.startsWith(QLatin1String("file:"))) {
        const QUrl url(argument);
        if (url.isLocalFile())
            return QDir::cleanPath(url.toLocalFile());
    }
    return QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
}

}  // namespace

void MainWindow::AddCommandLineSources(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments)
        if (!argument.isEmpty())
            paths << LocalPathOf(argument);
    if (!paths.isEmpty())
        AddDroppedSources(paths);
}
