// Files, folders and drops become rows of the job list; the DVD kinds go to DvdRows.
#include "app/source_adder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>
#include <utility>

#include "app/dvd_rows.h"
#include "app/main_window.h"
#include "desktop/folder_dialog.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "probe/probe_source.h"
#include "sources/job_list.h"
#include "sources/source_names.h"

namespace {

// Told once the adding is over, so that nothing dropped or given goes without a word.
QString SkippedDropsText(int skipped) {
    return skipped == 1 ? QStringLiteral(
                              "1 dropped file was skipped: it is not a video file the program "
                              "can add.")
                        : QStringLiteral(
                              "%1 dropped files were skipped: they are not video files the "
                              "program can add.")
                              .arg(skipped);
}

QString SkippedGivenText(int skipped) {
    return skipped == 1 ? QStringLiteral(
                              "1 file given to the program was skipped: it is not a video file "
                              "the program can add.")
                        : QStringLiteral(
                              "%1 files given to the program were skipped: they are not video "
                              "files the program can add.")
                              .arg(skipped);
}

}  // namespace

SourceAdder::SourceAdder(MainWindow& window)
    : QObject(&window),
      window_(window),
      probe_(new ProbeSource(this)),
      waitTimer_(new QTimer(this)) {
    // Given sources wait while the window cannot add; they are looked at twice a second.
    waitTimer_->setInterval(500);
    connect(waitTimer_, &QTimer::timeout, this, &SourceAdder::AddWaitingSources);
}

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

std::optional<SourceInfo> SourceAdder::ProbeFile(const QString& path) {
    probe_->Start(window_.state.EncoderPath, window_.state.ProgramFolder, path);
    if (probe_->Running()) {
        // The window keeps painting and answering while the encoder reads.
        QEventLoop wait;
        connect(probe_, &ProbeSource::Finished, &wait, &QEventLoop::quit);
        if (probe_->Running())
            wait.exec();
    }
    if (cancelled_)
        return std::nullopt;
    return MakeSourceRecord(path, probe_->Report());
}

bool SourceAdder::AddSourceFile(const QString& path) {
    std::optional<SourceInfo> record = ProbeFile(path);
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
    AddSources(paths, Origin::Dropped);
}

void SourceAdder::AddSources(const QStringList& paths, Origin origin) {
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
        window_.Prompts().Information(&window_, origin == Origin::Dropped
                                                    ? SkippedDropsText(skipped)
                                                    : SkippedGivenText(skipped));
}

void SourceAdder::AddCommandLineSources(const QStringList& arguments) {
    AddGivenSources(AbsoluteSourcePaths(arguments));
}

void SourceAdder::AddGivenSources(const QStringList& paths) {
    waiting_ << paths;
    AddWaitingSources();
}

QString SourceAdder::WaitingNote() const {
    if (waiting_.isEmpty() || (!window_.state.Converting && !window_.state.Previewing))
        return QString();
    const QString end =
        window_.state.Converting ? QStringLiteral("conversion") : QStringLiteral("preview");
    return waiting_.size() == 1
               ? QStringLiteral("1 file given to the program is added when the %1 ends.").arg(end)
               : QStringLiteral("%1 files given to the program are added when the %2 ends.")
                     .arg(waiting_.size())
                     .arg(end);
}

void SourceAdder::AddWaitingSources() {
    if (waiting_.isEmpty()) {
        waitTimer_->stop();
        return;
    }
    // Adding during a run or a preview could take the rows they work on (a disc clears the
    // list): the sources wait for the end.
    if (Adding() || window_.state.Converting || window_.state.Previewing) {
        const QString note = WaitingNote();
        if (!note.isEmpty())
            window_.ShowHintText(note);
        waitTimer_->start();
        return;
    }
    waitTimer_->stop();
    const QStringList paths = std::exchange(waiting_, {});
    window_.ShowHint(Message::RestingHint);
    AddSources(paths, Origin::Given);
}
