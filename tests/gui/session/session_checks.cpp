/*
 * Checks, after each action of a scripted window session, that the program's state still holds
 * together: rows against their records, statuses against the run and the preview, which commands
 * are enabled, how many encoder processes run, what happened to files on disk, whether finished
 * outputs read as media, and whether the journal matches the list. The constructor takes snapshots
 * of the sources and the output folder. Files compares later states against these snapshots and
 * moves the output snapshot forward, so an output may appear but never change afterwards. Encoder
 * processes are found by scanning /proc for direct children of this process. FinishedOutputs
 * probes each finished output once with ffprobe and remembers its path in verified_.
 */
#include "tests/gui/session/session_checks.h"

#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/main_window.h"
#include "app/window_journal.h"
#include "convert/at_once.h"
#include "convert/run_control.h"
#include "keys/ui_keys.h"
#include "skin/image_button.h"
#include "sources/clock.h"
#include "sources/job_list.h"
#include "sources/list_journal.h"
#include "tests/gui/session/session_world.h"

namespace {

// How long a stopped encoder may take to end, and a journal to be written.
constexpr int kGraceMs = 8000;

// Reads /proc/PID/cmdline, whose arguments are separated by NUL bytes. The trailing NUL would give
// an empty last word, so it is dropped. A process that is gone or unreadable yields an empty list,
// and ChildConversions skips it.
QStringList CommandLineOf(const QString& pid) {
    QFile file(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QByteArray& word : file.readAll().split('\0'))
        words << QString::fromLocal8Bit(word);
    if (!words.isEmpty() && words.last().isEmpty())
        words.removeLast();
    return words;
}

// Parses from the last ')' onward, because the name itself may contain ')'. For "42 (a) b) S 7
// ...", the text after ") " is "S 7 ...", and fields[1] is the parent "7". Returns -1 when the
// file cannot be read or the line is too short.
qint64 ParentOf(const QString& pid) {
    QFile file(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // "pid (name) state ppid ...": the name may hold spaces and brackets.
    const qsizetype close = stat.lastIndexOf(')');
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

// A button the window does not have counts as disabled, so no rule in CommandStates can fail on
// it.
bool Enabled(const MainWindow& w, QLatin1StringView button) {
    const ImageButton* b = w.Button(button);
    return b && b->isEnabled();
}

bool MenuEnabled(const MainWindow& w, QLatin1StringView menu, QLatin1StringView item) {
    const QAction* a = w.MenuAction(menu, item);
    return a && a->isEnabled();
}

// Matches only a whole status such as "42.50%" or "00:12:34", so statuses like "Finish" or "Play"
// are not counted as progress.
bool IsProgressStatus(const QString& status) {
    static const QRegularExpression progress(
        QStringLiteral("^(\\d+\\.\\d\\d%|\\d\\d:\\d\\d:\\d\\d)$"));
    return progress.match(status).hasMatch();
}

bool IsPreviewStatus(const QString& status) {
    return status == QLatin1String("Play") || status == QLatin1String("Pause");
}

// Maps each file under root to its size and modification time, and compares these pairs to detect
// a rewrite. Without QDir::Hidden, dot-named files such as the ".*.part" files are left out, so a
// partial output that grows is not counted as a change.
QHash<QString, QPair<qint64, QDateTime>> OutputState(const QString& root) {
    QHash<QString, QPair<qint64, QDateTime>> state;
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        state.insert(path, {info.size(), info.lastModified()});
    }
    return state;
}

// Unlike OutputState, this includes hidden files, because the partial files it looks for are
// dot-named.
QStringList PartFiles(const QString& root) {
    QStringList parts;
    QDirIterator it(root, {QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        parts << it.next();
    return parts;
}

}  // namespace

// Whatever exists at construction becomes the baseline that Files holds the sources and outputs
// to. The timer starts here, so the grace in Encoders also covers a session that begins with no
// run.
SessionChecks::SessionChecks(MainWindow& window, const SessionWorld& world)
    : window_(window),
      world_(world),
      sources_(world.SourceState()),
      outputs_(OutputState(world.OutputRoot())) {
    sinceRunEnded_.start();
}

// Directory names that are not numbers parse to 0 and are skipped, and so is any process whose
// parent is not this one. A probe has at most four words with "-i" second; it counts as an output
// check only if it also contains "-videoend". A plain probe such as ["…register.dat", "-i",
// "/x.mkv"] is therefore returned for neither argument.
QList<qint64> ChildConversions(bool outputChecks) {
    QList<qint64> found;
    const QString self = QString::number(getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toLongLong() <= 0 || ParentOf(pid) != self.toLongLong())
            continue;
        const QStringList words = CommandLineOf(pid);
        if (words.isEmpty() || !words.first().endsWith(QLatin1String("register.dat")))
            continue;
        // A probe reads one file: "-i PATH", and "-videoend" for an output check.
        const bool probe = words.size() <= 4 && words.value(1) == QLatin1String("-i");
        const bool check = probe && words.contains(QLatin1String("-videoend"));
        if (outputChecks ? check : !probe)
            found << pid.toLongLong();
    }
    return found;
}

// Counts only the non-probe children, that is, the real conversions.
int SessionChecks::RunningConversions() {
    return static_cast<int>(ChildConversions(false).size());
}

// The braced initializer evaluates all six checks in order before any result is looked at. So
// Files advances its output snapshot and FinishedOutputs records its verified outputs even when an
// earlier check has already failed. The first non-empty problem is returned, prefixed with its
// name.
QString SessionChecks::AfterAction() {
    const std::pair<const char*, QString> checks[] = {{"rows", RowsAgree()},
                                                      {"statuses", StatusesBelongToRows()},
                                                      {"commands", CommandStates()},
                                                      {"encoders", Encoders()},
                                                      {"files", Files()},
                                                      {"outputs", FinishedOutputs()}};
    for (const auto& [name, problem] : checks)
        if (!problem.isEmpty())
            return QLatin1String(name) + QStringLiteral(": ") + problem;
    return {};
}

// A key of 0 counts as unset. Keys must be unique across rows, and RowOfKey must lead each key
// back to its own row.
QString SessionChecks::RowsAgree() const {
    const JobList& jobs = window_.Jobs();
    if (jobs.RowCount() != window_.JobView()->topLevelItemCount())
        return QStringLiteral("the list counts %1 rows, the view shows %2")
            .arg(jobs.RowCount())
            .arg(window_.JobView()->topLevelItemCount());
    QSet<uint64_t> keys;
    for (int row = 0; row < jobs.RowCount(); ++row) {
        const JobRow* record = jobs.Record(row);
        if (!record)
            return QStringLiteral("row %1 has no record").arg(row);
        if (record->Key == 0 || keys.contains(record->Key))
            return QStringLiteral("row %1's key %2 is not its own").arg(row).arg(record->Key);
        keys.insert(record->Key);
        // The row shows what its record was made from: a record taken over from another
        // row would convert another source.
        if (jobs.Text(row, JobList::kFrameSize) != record->source.FrameSize)
            return QStringLiteral("row %1 shows a %2 picture, its record is of a %3 source")
                .arg(row)
                .arg(jobs.Text(row, JobList::kFrameSize), record->source.FrameSize);
        // A disc record must still point at an existing IFO file.
        if (record->IsDvd() && !QFileInfo(record->dvd.IfoPath).isFile())
            return QStringLiteral("row %1's disc record names %2")
                .arg(row)
                .arg(record->dvd.IfoPath);
        if (jobs.RowOfKey(record->Key) != row)
            return QStringLiteral("row %1's key finds row %2")
                .arg(row)
                .arg(jobs.RowOfKey(record->Key));
    }
    return {};
}

// Progress is bounded by the number JobsAtOnce gives for the setting and the thread count, plus
// the ended jobs whose outputs are still unchecked. With a limit of 2 and 1 unchecked, up to 3
// progress rows pass while running, and 1 passes with no run. At most one row may show a preview
// status, and only while previewing.
QString SessionChecks::StatusesBelongToRows() const {
    const JobList& jobs = window_.Jobs();
    const RunControl* run = window_.Run();
    const bool running = run && run->Running();
    const int mostAtOnce = JobsAtOnce(window_.state.AtOnce, QThread::idealThreadCount());
    int progress = 0;
    int preview = 0;
    for (int row = 0; row < jobs.RowCount(); ++row) {
        const QString status = jobs.Text(row, JobList::kStatus);
        progress += IsProgressStatus(status);
        preview += IsPreviewStatus(status);
    }
    // A job that has ended shows its last progress until its output is checked.
    const int unchecked = run ? run->OutputsUnchecked() : 0;
    if (!running && progress > unchecked)
        return QStringLiteral("%1 rows show the progress of a job, but no run goes").arg(progress);
    if (running && progress > mostAtOnce + unchecked)
        return QStringLiteral("%1 rows show progress, at most %2 may run")
            .arg(progress)
            .arg(mostAtOnce);
    if (!window_.state.Previewing && preview > 0)
        return QStringLiteral("a row says it plays, but no preview goes");
    if (preview > 1)
        return QStringLiteral("%1 rows say they play").arg(preview);
    return {};
}

// The window's Converting flag must first match the run. After that, each rule only rejects a
// control that is enabled when it should not be; a disabled control never fails. Properties stays
// allowed during a run as long as a row is selected.
QString SessionChecks::CommandStates() const {
    const MainWindow& w = window_;
    const RunControl* run = w.Run();
    const bool running = run && run->Running();
    if (w.state.Converting != running)
        return QStringLiteral("the window says converting=%1, the run says %2")
            .arg(w.state.Converting)
            .arg(running);
    const bool rows = w.Jobs().RowCount() > 0;
    const bool selected = w.Jobs().FirstSelectedRow() >= 0;
    struct Rule {
        bool enabled;
        bool allowed;
        const char* what;
    };
    const Rule rules[] = {
        {Enabled(w, keys::kStartButton), rows && !running && !w.state.Previewing, "Convert"},
        {Enabled(w, keys::kRemoveButton), selected && !running, "Remove"},
        {Enabled(w, keys::kClearButton), rows && !running, "Clear"},
        {Enabled(w, keys::kPauseButton), running, "Pause"},
        {Enabled(w, keys::kStopConversionButton), running, "Stop conversion"},
        {Enabled(w, keys::kPlayButton), selected && !running, "Play"},
        {Enabled(w, keys::kSnapshotButton), w.state.Previewing, "Save Image"},
        {Enabled(w, keys::kStopPlayButton), w.state.Previewing, "Stop (preview)"},
        {MenuEnabled(w, keys::kEditMenu, keys::kRenameItem), selected && !running, "Rename"},
        {MenuEnabled(w, keys::kFileMenu, keys::kPropertiesItem), selected, "Properties"},
    };
    for (const Rule& rule : rules)
        if (rule.enabled && !rule.allowed)
            return QStringLiteral(
                       "%1 is enabled with rows=%2 selected=%3 converting=%4 "
                       "previewing=%5")
                .arg(QLatin1String(rule.what))
                .arg(rows)
                .arg(selected)
                .arg(running)
                .arg(w.state.Previewing);
    return {};
}

// While running, the check fails only if both the child count and the run's own encoder ids exceed
// the limit. This is because a stopped run's encoders may still be counted among the children.
// Once no run goes, the timer starts at the first such check. For example, one encoder still
// present 9 s later fails, since kGraceMs is 8000.
QString SessionChecks::Encoders() {
    const RunControl* run = window_.Run();
    const bool running = run && run->Running();
    const int conversions = RunningConversions();
    if (running) {
        sinceRunEnded_.invalidate();
        const int most = JobsAtOnce(window_.state.AtOnce, QThread::idealThreadCount());
        // A stopped run's encoders may still be ending beside a new run's.
        if (conversions > most && run->EncoderProcessIds().size() > most)
            return QStringLiteral("%1 encoders convert at once, at most %2 may")
                .arg(conversions)
                .arg(most);
        return {};
    }
    if (!sinceRunEnded_.isValid())
        sinceRunEnded_.start();
    if (conversions > 0 && sinceRunEnded_.elapsed() > kGraceMs)
        return QStringLiteral("%1 encoders still convert %2 s after the run ended")
            .arg(conversions)
            .arg(sinceRunEnded_.elapsed() / 1000);
    return {};
}

// Sources are always compared to the construction snapshot, which is never updated. Any path
// SourceState reports that was not there at the start is flagged as a stray write.
QString SessionChecks::Files() {
    const auto sources = world_.SourceState();
    for (auto it = sources_.cbegin(); it != sources_.cend(); ++it) {
        if (!sources.contains(it.key()))
            return QStringLiteral("%1 is gone").arg(it.key());
        if (sources.value(it.key()) != it.value())
            return QStringLiteral("%1 has changed").arg(it.key());
    }
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        if (!sources_.contains(it.key()))
            return QStringLiteral("%1 was written outside the output folder").arg(it.key());

    const auto outputs = OutputState(world_.OutputRoot());
    for (auto it = outputs_.cbegin(); it != outputs_.cend(); ++it) {
        if (!outputs.contains(it.key()))
            return QStringLiteral("%1 was deleted").arg(it.key());
        if (outputs.value(it.key()) != it.value())
            return QStringLiteral("%1 was written again").arg(it.key());
    }
    // New outputs are accepted here and join the snapshot, so any later change to them fails. On a
    // failure the function returns early and the snapshot is not advanced.
    outputs_ = outputs;
    return {};
}

// Takes a range of changed cells and does nothing unless that range covers the status column. Rows
// are clamped to 0 and to RowCount minus 1, and rows with no record are skipped.
QString SessionChecks::StatusesAsWritten(int firstRow, int lastRow, int firstColumn,
                                         int lastColumn) const {
    if (JobList::kStatus < firstColumn || JobList::kStatus > lastColumn)
        return {};
    const JobList& jobs = window_.Jobs();
    for (int row = std::max(firstRow, 0); row <= lastRow && row < jobs.RowCount(); ++row) {
        const JobRow* record = jobs.Record(row);
        if (!record)
            continue;
        const QString status = jobs.Text(row, JobList::kStatus);
        if (status == QLatin1String("Finish") && !QFileInfo(record->outputFile).isFile())
            return QStringLiteral("row %1 was told Finish, but its output %2 is not there")
                .arg(row)
                .arg(record->outputFile);
        // Every source of the world converts, except the damaged file.
        if (status == QLatin1String("Failed") && !world_.MayFail(record->source.SourcePath))
            return QStringLiteral("row %1 (%2) failed, though its source converts: %3")
                .arg(row)
                .arg(record->IsDvd() ? record->dvd.IfoPath : record->source.SourcePath,
                     record->state.reason);
    }
    return {};
}

// Each output path is probed at most once, because a verified path is skipped on later calls. An
// empty path is skipped as well. Output that does not parse as a number gives 0 seconds and fails,
// the same as a non-zero exit code.
QString SessionChecks::FinishedOutputs() {
    const JobList& jobs = window_.Jobs();
    for (int row = 0; row < jobs.RowCount(); ++row) {
        if (jobs.Text(row, JobList::kStatus) != QLatin1String("Finish"))
            continue;
        const QString output = jobs.Record(row) ? jobs.Record(row)->outputFile : QString();
        if (output.isEmpty() || verified_.contains(output))
            continue;
        if (!QFileInfo(output).isFile())
            return QStringLiteral("row %1 says Finish, but %2 is not there").arg(row).arg(output);
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"),
                    {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", output});
        probe.waitForFinished(30000);
        const double seconds = probe.readAllStandardOutput().trimmed().toDouble();
        if (probe.exitCode() != 0 || seconds <= 0)
            return QStringLiteral("row %1 says Finish, but %2 does not read as media")
                .arg(row)
                .arg(output);
        // The output lasts as long as the row says its source (or its cut part) does.
        const qint64 shown = ParseClock(jobs.Text(row, JobList::kTime));
        // The tolerance is the larger of 1.5 s and 10% of the shown time. With a shown time of 60,
        // the tolerance is 6: an output of 55 passes and 53 fails. With a shown time of 10, the
        // tolerance is 1.5. When the shown time is not positive, the duration comparison is
        // skipped.
        if (shown > 0 &&
            std::abs(seconds - static_cast<double>(shown)) > std::max(1.5, shown * 0.1))
            return QStringLiteral("row %1 lasts %2 s, its output %3 lasts %4 s")
                .arg(row)
                .arg(shown)
                .arg(output)
                .arg(seconds);
        verified_.insert(output);
    }
    return {};
}

// A missing path or an unreadable journal is accepted only when the list is empty. Otherwise the
// row count must match, and each row's caption and checked state must match the title column and
// the check mark.
QString SessionChecks::JournalAgrees() const {
    const QString path = window_.Journal().Path();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return window_.Jobs().RowCount() == 0 ? QString()
                                              : QStringLiteral("no journal for a list of rows");
    QString problem;
    const std::optional<ListJournal> journal = ParseJournal(file.readAll(), &problem);
    if (!journal)
        return QStringLiteral("the journal does not read: ") + problem;
    const JobList& jobs = window_.Jobs();
    if (static_cast<int>(journal->rows.size()) != jobs.RowCount())
        return QStringLiteral("the journal keeps %1 rows, the list has %2")
            .arg(journal->rows.size())
            .arg(jobs.RowCount());
    for (int row = 0; row < jobs.RowCount(); ++row) {
        const JournalRow& kept = journal->rows[static_cast<size_t>(row)];
        if (kept.caption != jobs.Text(row, JobList::kTitle) || kept.checked != jobs.IsChecked(row))
            return QStringLiteral(
                       "the journal keeps row %1 as \"%2\" (%3), the list shows \"%4\" (%5)")
                .arg(row)
                .arg(kept.caption)
                .arg(kept.checked)
                .arg(jobs.Text(row, JobList::kTitle))
                .arg(jobs.IsChecked(row));
    }
    return {};
}

// Polls every 50 ms, for up to kGraceMs, for conversion children to end. It then requires that no
// part file is left, and finally runs Files, which checks both the sources and the outputs. Each
// problem carries the same kind of name prefix that AfterAction uses.
QString SessionChecks::AfterClose() {
    QElapsedTimer waited;
    waited.start();
    while (RunningConversions() > 0 && waited.elapsed() < kGraceMs)
        QTest::qWait(50);
    if (const int left = RunningConversions(); left > 0)
        return QStringLiteral("encoders: %1 outlive the closed window").arg(left);
    if (const QStringList parts = PartFiles(world_.OutputRoot()); !parts.isEmpty())
        return QStringLiteral("files: part files are left: ") + parts.join(", ");
    const QString files = Files();
    return files.isEmpty() ? files : QStringLiteral("files: ") + files;
}
