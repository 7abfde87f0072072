// The job list's journal as the window keeps it: a snapshot of the rows is taken on the
// window thread (copies of shared strings, well under a millisecond for hundreds of rows)
// and formatted and written on the journal's own thread.
#include "app/window_journal.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include "app/main_state.h"
#include "app/row_status.h"
#include "app/source_adder.h"
#include "app/window_journal_host.h"
#include "desktop/user_prompts.h"
#include "sources/clock.h"
#include "sources/job_list.h"
#include "sources/journal_store.h"

namespace {

// A change is on disk within this time (and a burst of changes is one write).
constexpr int kWriteDelayMs = 200;
// A journal that could not be written is tried again this often until it can.
constexpr int kRetryDelayMs = 2000;

QString SetAsideText(const QStringList& names) {
    return names.size() == 1
               ? QStringLiteral("A saved job list could not be read; it was set aside as %1.")
                     .arg(names.first())
               : QStringLiteral("%1 saved job lists could not be read; they were set aside as %2.")
                     .arg(names.size())
                     .arg(names.join(QStringLiteral(", ")));
}

}  // namespace

WindowJournal::WindowJournal(const PartContext& context, JournalHost& host, SourceAdder& adder)
    : QObject(&context.window),
      window_(context.window),
      host_(host),
      state_(context.state),
      jobs_(context.jobs),
      prompts_(context.prompts),
      adder_(adder) {
    writeTimer_.setSingleShot(true);
    writeTimer_.setInterval(kWriteDelayMs);
    connect(&writeTimer_, &QTimer::timeout, this, &WindowJournal::WriteNow);
    // A disk that was full or a folder that was read-only may take the list again later.
    retryTimer_.setInterval(kRetryDelayMs);
    connect(&retryTimer_, &QTimer::timeout, this, &WindowJournal::WriteNow);
}

WindowJournal::~WindowJournal() = default;

void WindowJournal::Begin() {
    if (file_)
        return;
    // Told from the journal's own thread; shown on the window's.
    file_ = std::make_unique<JournalFile>(
        JournalFolder(), state_.EditionName, [this](const QString& problem) {
            QMetaObject::invokeMethod(
                this, [this, problem] { SayProblem(problem); }, Qt::QueuedConnection);
        });
    WatchList();
    QTimer::singleShot(0, this, &WindowJournal::OfferRestore);
}

void WindowJournal::SayProblem(const QString& problem) {
    // Said once for as long as it lasts: every later change would say it again.
    if (!problem.isEmpty()) {
        host_.ShowHintText(QStringLiteral("The job list cannot be kept on disk: %1").arg(problem));
        retryTimer_.start();
        return;
    }
    retryTimer_.stop();
    // Written again: restored rows kept from their old journals are in this one now.
    if (!held_.empty() && file_->Flush()) {
        JournalFile::Release(held_);
        held_.clear();
        restoredFrom_.clear();
        WriteNow();
    }
}

QString WindowJournal::Path() const {
    return file_ ? file_->Path() : QString();
}

void WindowJournal::WatchList() {
    QAbstractItemModel* model = jobs_.View()->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &WindowJournal::ListChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &WindowJournal::ListChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &WindowJournal::ListChanged);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                const bool statusOnly =
                    first.column() == JobList::kStatus && last.column() == JobList::kStatus;
                const bool estimateOnly =
                    first.column() == JobList::kOutputSize && last.column() == JobList::kOutputSize;
                if (estimateOnly)
                    return;  // worked out again from the profile at every start
                // A job's progress is not kept, only the state it ends with.
                const JobRow* record = jobs_.Record(first.row());
                if (statusOnly && record && !record->state.Resting())
                    return;
                ListChanged();
            });
    for (QComboBox* box : host_.StreamChoiceBoxes())
        if (box)
            connect(box, &QComboBox::currentIndexChanged, this, &WindowJournal::ListChanged);
}

void WindowJournal::ListChanged() {
    // Not restarted by later changes: a steady stream of them still reaches the disk.
    if (file_ && !discarded_ && !writeTimer_.isActive())
        writeTimer_.start();
}

ListJournal WindowJournal::Snapshot() const {
    const JobList& jobs = jobs_;
    ListJournal journal;
    journal.edition = state_.EditionName;
    journal.titleView = jobs.DiscView.titles;
    journal.rows.reserve(jobs.RowCount());
    for (int row = 0; row < jobs.RowCount(); ++row) {
        JournalRow r;
        r.caption = jobs.Text(row, JobList::kTitle);
        r.checked = jobs.IsChecked(row);
        r.time = jobs.Text(row, JobList::kTime);
        if (const JobRow* record = jobs.Record(row))
            r.record = *record;
        journal.rows.push_back(std::move(r));
    }
    return journal;
}

void WindowJournal::WriteNow() {
    writeTimer_.stop();
    // While rows come back, a list with only some of them is never written: the journals
    // they come from are still there.
    if (!file_ || discarded_ || restoring_)
        return;
    ListJournal journal = Snapshot();
    journal.restoredFrom = restoredFrom_;
    file_->Write(std::move(journal));
}

void WindowJournal::Flush() {
    if (!file_ || discarded_)
        return;
    if (writeTimer_.isActive())
        WriteNow();
    file_->Flush();
}

void WindowJournal::Discard() {
    writeTimer_.stop();
    retryTimer_.stop();
    discarded_ = true;
    if (file_)
        file_->Remove();
    // Rows taken in but never on disk in this journal go with the list, as its own do.
    JournalFile::Release(held_);
    held_.clear();
}

void WindowJournal::OfferRestore() {
    if (offered_ || !file_ || discarded_)
        return;
    // Sources are being added: the question waits for the end.
    if (adder_.Adding()) {
        QTimer::singleShot(100, this, &WindowJournal::OfferRestore);
        return;
    }
    offered_ = true;
    // Taken before the question: a second window started meanwhile finds nothing to offer.
    JournalScan scan = file_->ClaimEnded();
    int rows = 0;
    for (const ClaimedJournal& found : scan.claimed)
        rows += static_cast<int>(found.journal.rows.size());
    if (rows > 0) {
        // Nothing else is added while the question is open, nor while the rows come back.
        adder_.BeginAdding();
        const int cancels = adder_.Cancels();
        const bool restore = prompts_.Confirm(
            &window_, QStringLiteral("The last session ended before its list was converted. "
                                     "Restore its %1 rows?")
                          .arg(rows));
        // Closed meanwhile: the old journals stay, offered again once this window is gone.
        if (adder_.Cancels() != cancels || discarded_)
            return;
        if (restore) {
            Restore(scan.claimed, scan.setAside);
            return;
        }
        adder_.EndAdding();
    }
    JournalFile::Release(scan.claimed);
    adder_.FinishAdding();
    if (!scan.setAside.isEmpty())
        host_.ShowHintText(SetAsideText(scan.setAside));
}

void WindowJournal::Restore(const std::vector<ClaimedJournal>& claimed,
                            const QStringList& setAside) {
    jobs_.View()->show();
    jobs_.DiscView.titles = claimed.front().journal.titleView;
    restoring_ = true;
    for (const ClaimedJournal& found : claimed) {
        for (const JournalRow& row : found.journal.rows) {
            // A file that is still there is read again; the others come back in their turn.
            if (!row.record.IsDvd() && QFileInfo(row.record.source.SourcePath).isFile())
                adder_.ProbeInTurn(row.record.source.SourcePath,
                                   [this, row](const std::optional<SourceInfo>& probed) {
                                       RestoreRow(row, &probed);
                                   });
            else
                adder_.InTurn([this, row] { RestoreRow(row, nullptr); });
        }
    }
    adder_.InTurn([this, claimed, setAside] {
        RestoreDone(claimed);
        adder_.FinishAdding();
        if (!setAside.isEmpty())
            host_.ShowHintText(SetAsideText(setAside));
    });
    adder_.EndAdding();
}

void WindowJournal::RestoreDone(const std::vector<ClaimedJournal>& claimed) {
    restoring_ = false;
    host_.AdoptRestoredDiscRows();
    // All the rows are on disk in this window's journal, naming the journals they came
    // from, before those go: a kill at any moment leaves each row in one place.
    for (const ClaimedJournal& found : claimed)
        restoredFrom_ << found.name;
    WriteNow();
    if (file_->Flush()) {
        JournalFile::Release(claimed);
        restoredFrom_.clear();
        WriteNow();
    } else {
        // Kept until a write of this journal works (or the window closes).
        held_ = claimed;
    }
}

void WindowJournal::RestoreRow(const JournalRow& row, const std::optional<SourceInfo>* probed) {
    JobRow record = row.record;
    const bool finished = record.state.phase == RowState::Phase::Finished;
    // A row caught during its job is converted again from the start; the encoder removed
    // its part file when the program went.
    if (record.state.phase == RowState::Phase::Running)
        record.state = RowState();
    QString time = row.time;
    record.skipInRun = finished;
    if (!finished)
        record.outputFile.clear();
    // A finished row stays finished; another whose source is gone is skipped, saying why.
    const auto skip = [&record, finished](RowState::Gone why) {
        if (!finished)
            record.state = RowState::Skipped(why);
        record.skipInRun = true;
    };
    if (record.IsDvd()) {
        if (!QFileInfo::exists(record.dvd.IfoPath))
            skip(RowState::Gone::Disc);
    } else if (!QFileInfo(record.source.SourcePath).isFile()) {
        skip(RowState::Gone::Source);
    } else if (probed && *probed) {
        record.source = **probed;
        // A cut file's Time column shows its part, as the cutter left it.
        time = record.fileCut.Active() ? FormatClock(record.CutEnd() - record.CutBegin())
                                       : (*probed)->DurationText;
    } else {
        skip(RowState::Gone::Unreadable);
    }
    // Copied first: the record is moved into the row before the columns are read.
    const QString frameSize = record.source.FrameSize;
    const QString status = RowStatusText(record.state, record.IsDvd());
    const RowState state = record.state;
    const int index = jobs_.AppendRow(row.caption, frameSize, time, QString(), status, row.checked,
                                      std::move(record));
    ShowRowState(jobs_, index, state);
    jobs_.SetText(index, JobList::kOutputSize, host_.RowEstimate(index));
}
