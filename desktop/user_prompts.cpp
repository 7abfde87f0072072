/*
 * Shows the program's message boxes and its open-file dialog under one fixed title, and turns the
 * pipe-separated filter text into Qt name filters. MessageBoxPrompts keeps the folder of the last
 * chosen files, so the next ChooseFiles opens there while that folder still exists.
 */
#include "desktop/user_prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace {
const QString kTitle = QStringLiteral("Video Converter");
}

void MessageBoxPrompts::Information(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, kTitle, text, QMessageBox::Ok);
}

void MessageBoxPrompts::Warning(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, kTitle, text, QMessageBox::Ok);
}

void MessageBoxPrompts::Error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, kTitle, text, QMessageBox::Ok);
}

bool MessageBoxPrompts::Confirm(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, kTitle, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

// Parts are taken in pairs: "Video|*.mp4; *.avi;|All|*.*" gives "Video (*.mp4 *.avi)" and "All
// (*.*)". A final description without patterns is dropped, and an empty text gives no filters.
QStringList FileDialogFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + ')';
    }
    return filters;
}

QString FileChooserStartFolder(const QString& lastFolder) {
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        return lastFolder;
    // The videos location may be empty or not yet created, so it is checked as a folder before
    // falling back to home.
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return QFileInfo(videos).isDir() ? videos : QDir::homePath();
}

QStringList MessageBoxPrompts::ChooseFiles(QWidget* parent, const QString& filter) {
    QFileDialog dialog(parent);
    dialog.setDirectory(FileChooserStartFolder(lastFolder_));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(FileDialogFilters(filter));
    // Adds hidden entries to what the dialog lists, keeping its other filter flags.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // On cancel nothing is returned and the remembered folder stays as it was.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    // The folder of the first chosen file is the one remembered.
    if (!files.isEmpty())
        lastFolder_ = QFileInfo(files.first()).absolutePath();
    return files;
}
