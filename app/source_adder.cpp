// Files, folders and drops become rows of the job list; the DVD kinds go to DvdRows.
#include "app/source_adder.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>
#include <utility>

#include "app/main_state.h"
#include "app/row_status.h"
#include "app/source_adder_host.h"
#include "desktop/folder_dialog.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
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

SourceAdder::SourceAdder(const PartContext& context, SourceAdderHost& host)
    : QObject(&context.window),
      window_(context.window),
      host_(host),
      state_(context.state),
      jobs_(context.jobs),
      prompts_(context.prompts),
      probes_(new ProbeQueue(QString(), QString(), this)),
      waitTimer_(new QTimer(this)) {
    // Given sources wait while the window cannot add; they are looked at twice a second.
    waitTimer_->setInterval(500);
    connect(waitTimer_, &QTimer::timeout, this, &SourceAdder::AddWaitingSources);
}

void SourceAdder::BeginAdding() {
    probes_->Hold();
}

void SourceAdder::EndAdding() {
    probes_->Release();
}

void SourceAdder::ProbeInTurn(const QString& path, ProbeQueue::Answer answer) {
    // Known once the window has started up.
    probes_->SetEncoder(state_.EncoderPath, state_.ProgramFolder);
    probes_->Probe(path, std::move(answer));
}

void SourceAdder::InTurn(std::function<void()> step) {
    probes_->Then(std::move(step));
}

void SourceAdder::Cancel() {
    if (!Adding())
        return;
    ++cancels_;
    probes_->Cancel();
    emit Cancelled();
    FinishAdding();
}

void SourceAdder::AddFiles() {
    if (Adding() || host_.RefusedDuringRun())
        return;
    const QStringList files = prompts_.ChooseFiles(&window_, OpenDialogFilter());
    if (!files.isEmpty()) {
        jobs_.View()->show();
        for (const QString& file : files)
            AddSourceFile(file);
    }
    InTurn([this] { FinishAdding(); });
}

void SourceAdder::AddFolder() {
    if (Adding() || host_.RefusedDuringRun())
        return;
    const QString folder = host_.ChooseFolder(QStringLiteral("File Directory"), lastAddedFolder_);
    if (folder.isEmpty())
        return;
    AddFolderEntries(folder);
    InTurn([this] { FinishAdding(); });
}

void SourceAdder::AddFolderEntries(const QString& folder) {
    lastAddedFolder_ = folder;
    jobs_.View()->show();
    const QDir dir(folder);
    // In the order a file manager shows them (clip2 before clip10), whatever order the file
    // system keeps.
    QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    SortInNaturalOrder(entries);
    for (const QString& name : entries)
        if (IsFolderVideoName(name))
            AddSourceFile(dir.filePath(name));
}

void SourceAdder::FinishAdding() {
    if (jobs_.RowCount() > 0 && jobs_.FirstSelectedRow() < 0)
        jobs_.SelectOnly(0);
    host_.ShowSelectedRow();
    host_.UpdateCommandStates();
    if (!unreadable_.isEmpty()) {
        const QStringList names = std::exchange(unreadable_, {});
        host_.ShowHintText(names.size() == 1
                               ? QStringLiteral("1 file could not be read: %1").arg(names.first())
                               : QStringLiteral("%1 files could not be read: %2")
                                     .arg(names.size())
                                     .arg(names.join(QStringLiteral(", "))));
    }
}

void SourceAdder::AddSourceFile(const QString& path) {
    ProbeInTurn(path, [this, path](const std::optional<SourceInfo>& record) {
        if (!record) {
            // Said when the adding ends, with the others that could not be read.
            unreadable_ << QStringLiteral("%1 (%2)").arg(QFileInfo(path).fileName(),
                                                         QFileInfo::exists(path)
                                                             ? QStringLiteral("not a media file")
                                                             : QStringLiteral("no such file"));
            return;
        }
        JobRow row;
        row.source = *record;
        const int index =
            jobs_.AppendRow(TitleOfPath(path), record->FrameSize, record->DurationText, QString(),
                            RowStatusText(RowState(), false), true, std::move(row));
        jobs_.SetText(index, JobList::kOutputSize, host_.RowEstimate(index));
    });
}

void SourceAdder::AddDroppedSources(const QStringList& paths) {
    if (Adding() || host_.RefusedDuringPreviewOrRun())
        return;
    AddSources(paths, Origin::Dropped);
}

void SourceAdder::AddSources(const QStringList& paths, Origin origin) {
    const bool dvdEdition = Editions::IsDvdEdition(state_.EditionName);
    QString discFolder;    // a disc takes the list's place: the last one given
    QStringList ifoFiles;  // listed together, as one choice of Add IFO
    QStringList others;    // files and folders, added after the disc's rows
    int skipped = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (dvdEdition && IsDiscFolder(path))
            discFolder = path;
        else if (dvdEdition && IsIfoName(info.fileName()))
            ifoFiles << path;
        else if (info.isDir() || (info.isFile() && IsSupportedVideoName(info.fileName())))
            others << path;
        else
            ++skipped;
    }
    // The disc is listed first (holding what follows until its rows are there), so that the
    // files given with it stay in the list.
    if (!discFolder.isEmpty())
        InTurn([this, discFolder] { host_.ListDiscFolder(discFolder); });
    for (const QString& path : others) {
        if (QFileInfo(path).isDir()) {
            AddFolderEntries(path);
        } else {
            jobs_.View()->show();
            AddSourceFile(path);
        }
    }
    if (!ifoFiles.isEmpty())
        InTurn([this, ifoFiles] { host_.ListIfoFiles(ifoFiles); });
    InTurn([this, skipped, origin] {
        FinishAdding();
        if (skipped > 0)
            prompts_.Information(&window_, origin == Origin::Dropped ? SkippedDropsText(skipped)
                                                                     : SkippedGivenText(skipped));
    });
}

void SourceAdder::AddCommandLineSources(const QStringList& arguments) {
    AddGivenSources(AbsoluteSourcePaths(arguments));
}

void SourceAdder::AddGivenSources(const QStringList& paths) {
    waiting_ << paths;
    AddWaitingSources();
}

QString SourceAdder::WaitingNote() const {
    if (waiting_.isEmpty() || (!state_.Converting && !state_.Previewing))
        return QString();
    const QString end =
        state_.Converting ? QStringLiteral("conversion") : QStringLiteral("preview");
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
    if (Adding() || state_.Converting || state_.Previewing) {
        const QString note = WaitingNote();
        if (!note.isEmpty())
            host_.ShowHintText(note);
        waitTimer_->start();
        return;
    }
    waitTimer_->stop();
    const QStringList paths = std::exchange(waiting_, {});
    host_.ShowRestingHint();
    AddSources(paths, Origin::Given);
}
