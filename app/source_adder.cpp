// Files, folders and drops become rows of the job list; the DVD kinds go to DvdRows.
#include "app/source_adder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "app/dvd_rows.h"
#include "app/main_window.h"
#include "desktop/folder_dialog.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "probe/probe_source.h"
#include "sources/job_list.h"
#include "sources/source_names.h"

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

SourceAdder::SourceAdder(MainWindow& window)
    : QObject(&window), window_(window), probe_(new ProbeSource(this)) {}

SourceAdder::Scope::~Scope() {
    if (--adder_.adding_ > 0)
        return;
    adder_.cancelled_ = false;
    if (adder_.closeRequested_) {
        adder_.closeRequested_ = false;
        QTimer::singleShot(0, &adder_.window_, &QWidget::close);
    }
}

bool SourceAdder::PostponeClose() {
    if (!Adding())
        return false;
    closeRequested_ = true;
    cancelled_ = true;
    probe_->Cancel();
    return true;
}

void SourceAdder::AddFiles() {
    if (Adding() || window_.RefusedDuringRun())
        return;
    const QStringList files = window_.Prompts().ChooseFiles(&window_, OpenDialogFilter());
    if (!files.isEmpty()) {
        window_.JobView()->show();
        Scope scope(*this);
        for (const QString& file : files) {
            if (cancelled_)
                break;
            AddSourceFile(file);
        }
    }
    FinishAdding();
}

void SourceAdder::AddFolder() {
    if (Adding() || window_.RefusedDuringRun())
        return;
    const QString folder =
        window_.FolderChooser()->Choose(QStringLiteral("File Directory"), lastAddedFolder_);
    if (folder.isEmpty())
        return;
    AddFolderEntries(folder);
    FinishAdding();
}

void SourceAdder::AddFolderEntries(const QString& folder) {
    lastAddedFolder_ = folder;
    window_.JobView()->show();
    Scope scope(*this);
    const QDir dir(folder);
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : entries) {
        if (cancelled_)
            break;
        if (!IsFolderVideoName(name))
            continue;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (cancelled_)
            break;
        AddSourceFile(dir.filePath(name));
    }
}

void SourceAdder::FinishAdding() {
    JobList& jobs = window_.Jobs();
    if (jobs.RowCount() > 0 && jobs.FirstSelectedRow() < 0)
        jobs.SelectOnly(0);
    window_.OnJobClicked();
    window_.UpdateCommandStates();
}

bool SourceAdder::AddSourceFile(const QString& path) {
    probe_->Start(window_.state.EncoderPath, window_.state.ProgramFolder, path);
    if (probe_->Running()) {
        // The window keeps painting and answering while the encoder reads.
        QEventLoop wait;
        connect(probe_, &ProbeSource::Finished, &wait, &QEventLoop::quit);
        if (probe_->Running())
            wait.exec();
    }
    if (cancelled_)
        return false;

    std::optional<SourceInfo> record = MakeSourceRecord(path, probe_->Report());
    if (!record)
        return false;  // not a media file: skipped without a word

    JobRow row;
    row.source = *record;
    JobList& jobs = window_.Jobs();
    const int index = jobs.AppendRow(TitleOfPath(path), record->FrameSize, record->DurationText,
                                     QString(), QStringLiteral("Status"), false, std::move(row));
    jobs.SetText(index, JobList::kOutputSize, window_.RowEstimate(index));
    return true;
}

void SourceAdder::AddDroppedSources(const QStringList& paths) {
    if (Adding() || window_.RefusedDuringPreviewOrRun())
        return;
    const bool dvdEdition = Editions::IsDvdEdition(window_.state.EditionName);
    QStringList ifoFiles;  // listed together, as one choice of Add IFO
    int skipped = 0;
    {
        Scope scope(*this);
        for (const QString& path : paths) {
            if (cancelled_)
                return;
            const QFileInfo info(path);
            if (dvdEdition && IsDiscFolder(path)) {
                window_.Dvd().ListDvdFolder(path);
            } else if (info.isDir()) {
                AddFolderEntries(path);
            } else if (dvdEdition && IsIfoName(info.fileName())) {
                ifoFiles << path;
            } else if (info.isFile() && IsSupportedVideoName(info.fileName())) {
                window_.JobView()->show();
                AddSourceFile(path);
            } else {
                ++skipped;
            }
        }
    }
    if (!ifoFiles.isEmpty())
        window_.Dvd().ListIfoFiles(ifoFiles);
    FinishAdding();
    if (skipped > 0)
        window_.Prompts().Information(&window_, SkippedDropsText(skipped));
}

void SourceAdder::AddCommandLineSources(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments)
        if (!argument.isEmpty())
            paths << LocalPathOf(argument);
    if (!paths.isEmpty())
        AddDroppedSources(paths);
}
