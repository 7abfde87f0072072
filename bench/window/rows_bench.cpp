// A window of a thousand rows: a folder of 1,000 tiny clips (0.2 s, 64x48, cut by one ffmpeg
// run into a cache folder the first time) added, restored after a crash and converted.
//   time to add the folder, against an ffprobe loop over the same files in the same run
//   the window thread's longest stall while adding and while converting every row
//   the journal's size, and what writing it costs (the window thread's snapshot; the
//   formatting and atomic write of the journal's own thread)
//   the restore: a window holding the rows is killed (SIGKILL), the next one is started
//   and answered Yes, until its 1,000 rows are listed again
//   the memory: the peak resident size (VmHWM) of the killed window and of this process
// The window that is killed is this program again, in a child role. Prints one line per
// figure, and "RESULT name value target" lines for tools/bench.
#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/main_window.h"
#include "app/window_journal.h"
#include "desktop/folder_dialog.h"
#include "sources/job_list.h"
#include "sources/journal_store.h"
#include "sources/list_journal.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

constexpr int kClips = 1000;
const QString kEdition = QStringLiteral("video-converter");

// The largest gap between the ticks of a 5 ms timer on the window thread while it lives.
class StallMeter {
  public:
    StallMeter() {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(5);
    }
    qint64 LongestMs() {
        Tick();
        return longest_;
    }

  private:
    void Tick() {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// The first three figures of /proc/loadavg: a busy machine stalls every window.
QString LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

QString Status(const QString& item, qint64 pid = 0) {
    QFile f(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression line(QStringLiteral("^%1:\\s*(\\d+) kB$").arg(item),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(f.readAll())).captured(1);
}

// The 1,000 clips, cut from one generated stream the first time and kept for later runs.
QString Clips() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          QStringLiteral("/video-converter-bench/tiny-%1").arg(kClips);
    const auto complete = [&] {
        return QDir(cache).entryList({"clip*.avi"}, QDir::Files).size() == kClips;
    };
    if (complete())
        return cache;
    QDir(cache).removeRecursively();
    QDir().mkpath(cache);
    const QString seconds = QString::number(kClips / 5);
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
    ffmpeg.start("ffmpeg", {"-hide_banner",
                            "-loglevel",
                            "error",
                            "-nostdin",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc2=size=64x48:rate=25:duration=" + seconds,
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=frequency=440:sample_rate=22050:duration=" + seconds,
                            "-c:v",
                            "mpeg4",
                            "-g",
                            "5",
                            "-c:a",
                            "libmp3lame",
                            "-b:a",
                            "32k",
                            "-f",
                            "segment",
                            "-segment_time",
                            "0.2",
                            "-segment_format",
                            "avi",
                            "-reset_timestamps",
                            "1",
                            cache + "/clip%04d.avi"});
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0 || !complete()) {
        std::printf("rows: could not make %d clips in %s\n", kClips, qPrintable(cache));
        return {};
    }
    return cache;
}

void AddFolder(MainWindow& w, const QString& folder) {
    QTimer::singleShot(0, [&] {
        w.FolderChooser()->SelectFolder(folder);
        w.FolderChooser()->ConfirmSelection();
    });
    w.Adder().AddFolder();
    WaitForAdding(w);
}

bool JournalHolds(const WindowJournal& journal, int rows) {
    QFile f(journal.Path());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const std::optional<ListJournal> j = ParseJournal(f.readAll());
    return j && static_cast<int>(j->rows.size()) == rows;
}

// The window that is killed: adds the folder, tells how long that took, and waits once its
// journal holds every row.
int HoldingWindow() {
    const QString program = qEnvironmentVariable("VC_ROWS_PROGRAM");
    RecordingPrompts prompts;
    RecordingDesktop desktop;
    MainWindow w(MainWindowContext{program + '/' + kEdition, program, &desktop, &prompts});
    if (!w.StartUp())
        return 2;
    w.show();
    QElapsedTimer clock;
    clock.start();
    StallMeter stall;
    AddFolder(w, qEnvironmentVariable("VC_ROWS_CLIPS"));
    if (!WaitFor([&] { return !w.IsAdding() && w.Jobs().RowCount() == kClips; }, 600000))
        return 3;
    std::printf("ADDED %.3f %lld\n", clock.elapsed() / 1000.0,
                static_cast<long long>(stall.LongestMs()));
    if (!WaitFor([&] { return JournalHolds(w.Journal(), kClips); }, 60000))
        return 4;
    std::printf("READY\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// The median of rounds timings of work, in milliseconds.
template <typename Work>
double MedianMs(int rounds, Work work) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::nth_element(ms.begin(), ms.begin() + rounds / 2, ms.end());
    return ms[rounds / 2];
}

int Bench() {
    const QString clips = Clips();
    if (clips.isEmpty())
        return 1;
    const QStringList files = QDir(clips).entryList({"clip*.avi"}, QDir::Files, QDir::Name);
    TestProgramFolder folder;
    if (!folder.IsValid())
        return 1;
    const QString loadBefore = LoadAverage();

    QElapsedTimer clock;
    clock.start();
    for (const QString& file : files) {
        QProcess ffprobe;
        ffprobe.setProcessChannelMode(QProcess::MergedChannels);
        ffprobe.start("ffprobe", {QDir(clips).filePath(file)});
        ffprobe.waitForFinished(60000);
    }
    const double reference = clock.elapsed() / 1000.0;

    // The window that adds the folder and is killed once its journal holds the rows.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VC_ROWS_CHILD", "1");
    env.insert("VC_ROWS_PROGRAM", folder.Path());
    env.insert("VC_ROWS_CLIPS", clips);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QByteArray said;
    if (!WaitFor(
            [&] {
                said += child.readAllStandardOutput();
                return said.contains("READY") || child.state() == QProcess::NotRunning;
            },
            900000) ||
        !said.contains("READY")) {
        std::printf("rows: the window that adds the folder said: %s\n", said.constData());
        child.kill();
        child.waitForFinished();
        return 1;
    }
    const QStringList added = QString::fromLatin1(said).section("ADDED ", 1).split(' ');
    const double addSeconds = added.value(0).toDouble();
    const long long addStall = added.value(1).section('\n', 0, 0).toLongLong();
    const QString killedPeak = Status("VmHWM", child.processId());
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished();

    clock.restart();
    auto s = StartWindow(folder, kEdition, true);
    if (!s->started)
        return 1;
    MainWindow& w = *s->window;
    if (!WaitFor(
            [&] {
                return !s->prompts.shown.isEmpty() && !w.IsAdding() &&
                       w.Jobs().RowCount() == kClips;
            },
            600000)) {
        std::printf("rows: the restore listed %d rows (asked: %s)\n", w.Jobs().RowCount(),
                    qPrintable(s->prompts.shown.join(" | ")));
        return 1;
    }
    const double restore = clock.elapsed() / 1000.0;
    WaitFor([&] { return JournalHolds(w.Journal(), kClips); }, 60000);
    const qint64 journalBytes = QFileInfo(w.Journal().Path()).size();
    const double snapshotMs = MedianMs(50, [&] { w.Journal().Snapshot(); });
    QTemporaryDir scratch;
    JournalFile file(scratch.path(), QStringLiteral("bench"));
    const ListJournal rows = w.Journal().Snapshot();
    const double writeMs = MedianMs(50, [&] {
        file.Write(rows);
        file.Flush();
    });

    QTemporaryDir out;
    w.OutputEdit()->setText(out.path());
    // As a user starts it: with the first row selected.
    w.Jobs().SetChecked(0, true);
    s->prompts.shown.clear();
    clock.restart();
    qint64 runStall = 0;
    {
        StallMeter stall;
        w.Runner().Start();
        while (w.state.Converting)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        runStall = stall.LongestMs();
    }
    const double runSeconds = clock.elapsed() / 1000.0;
    const int finished = w.Run()->FinishedRows();
    if (finished != kClips)
        std::printf("rows: the run finished %d rows (said: %s; last row: %s)\n", finished,
                    qPrintable(s->prompts.shown.join(" | ")),
                    qPrintable(w.Jobs().Text(kClips - 1, JobList::kStatus)));

    std::printf("rows: adding %d clips %.2f s, ffprobe loop %.2f s, ratio %.3f\n", kClips,
                addSeconds, reference, addSeconds / reference);
    std::printf("rows: longest window stall while adding %lld ms\n", addStall);
    std::printf(
        "rows: longest window stall while converting the rows %lld ms (%d of %d "
        "finished in %.1f s)\n",
        static_cast<long long>(runStall), finished, kClips, runSeconds);
    std::printf(
        "rows: journal %lld bytes; window thread %.3f ms, format and atomic write "
        "%.3f ms\n",
        static_cast<long long>(journalBytes), snapshotMs, writeMs);
    std::printf("rows: restore after SIGKILL %.2f s until %d rows are listed\n", restore, kClips);
    std::printf(
        "rows: peak memory (VmHWM) of the killed window %s kB, of this process after "
        "the restore and the run %s kB\n",
        qPrintable(killedPeak), qPrintable(Status("VmHWM")));
    std::printf("rows: load average %s at the start, %s at the end\n", qPrintable(loadBefore),
                qPrintable(LoadAverage()));
    std::printf("RESULT rows:add/ffprobe_loop %.3f 1.3\n", addSeconds / reference);
    std::printf("RESULT rows:add_stall_ms %lld 100\n", addStall);
    std::printf("RESULT rows:run_stall_ms %lld 100\n", static_cast<long long>(runStall));
    std::printf("RESULT rows:journal_bytes %lld -\n", static_cast<long long>(journalBytes));
    std::printf("RESULT rows:journal_window_thread_ms %.3f 5\n", snapshotMs);
    std::printf("RESULT rows:journal_write_ms %.3f -\n", writeMs);
    std::printf("RESULT rows:restore_s %.2f -\n", restore);
    std::printf("RESULT rows:window_vmhwm_kb %s -\n", qPrintable(killedPeak));
    return finished == kClips ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("VC_DIST_DIR"))
        qputenv("VC_DIST_DIR", VC_BENCH_DIST_DIR);
    QApplication app(argc, argv);
    return qEnvironmentVariableIsSet("VC_ROWS_CHILD") ? HoldingWindow() : Bench();
}
