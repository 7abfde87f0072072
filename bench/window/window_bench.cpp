// Measures the program's adder and run control against the plain tools:
//   window_bench add_folder    adding a folder of 100 clips vs. ffprobe over them
//   window_bench run_overhead  converting three files through the run control
//                              vs. the same register.dat command lines run directly
//   window_bench batch         16 clips of 6 s (720p H.264 + AAC) in three profiles, through
//                              the run control one at a time and with "at once" Auto, vs.
//                              the same command lines one after another and two at a time
// Run from a build tree it finds that build's program folder and the fixture scripts
// itself; VC_DIST_DIR and VC_FIXTURE_SCRIPTS name others. Besides its own lines it
// prints "RESULT name value target" lines (value <= target passes) for tools/bench.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/source_adder.h"
#include "app/window_run.h"
#include "convert/at_once.h"
#include "convert/job_template.h"
#include "convert/run_control.h"
#include "desktop/folder_dialog.h"
#include "sources/job_list.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

std::unique_ptr<WindowSession> Open(const TestProgramFolder& folder, const QString& edition) {
    auto w = StartWindow(folder, edition, true);
    return w->started ? std::move(w) : nullptr;
}

bool RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(600000))
        return false;
    p.readAll();
    return true;
}

// Largest gap between two paints of the window while fn runs, in ms.
template <typename Fn>
qint64 LargestPaintGap(QWidget* window, Fn fn) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, largest = 0;
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, window, [&] {
        window->repaint();  // paints at once when the loop gets here
        const qint64 now = clock.elapsed();
        largest = qMax(largest, now - last);
        if (qEnvironmentVariableIsSet("VC_BENCH_TRACE") && now - last > 40)
            std::printf("gap %lld ms at %lld ms\n", now - last, now);
        last = now;
    });
    repaint.start(10);
    fn();
    repaint.stop();
    return qMax(largest, clock.elapsed() - last);
}

int AddFolder(const TestProgramFolder& folder) {
    QTemporaryDir media;
    if (!MakeMediaFixtures(media.path(), {"clip.avi"}, 1))
        return 1;
    QTemporaryDir clips;
    QStringList files;
    for (int i = 0; i < 100; ++i) {
        const QString name = clips.filePath(QString("clip%1.avi").arg(i, 3, 10, QChar('0')));
        QFile::copy(media.filePath("clip.avi"), name);
        files << name;
    }
    double best = 1e9, bestReference = 1e9;
    qint64 worstGap = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer reference;
        reference.start();
        for (const QString& f : files)
            RunTool("ffprobe", {f});
        bestReference = qMin(bestReference, reference.elapsed() / 1000.0);

        auto w = Open(folder, "video-converter");
        if (!w)
            return 1;
        MainWindow& m = *w->window;
        QTimer::singleShot(0, [&] {
            m.FolderChooser()->SelectFolder(clips.path());
            m.FolderChooser()->ConfirmSelection();
        });
        QElapsedTimer ours;
        ours.start();
        const qint64 gap = LargestPaintGap(&m, [&] {
            m.Adder().AddFolder();
            WaitForAdding(m);
        });
        best = qMin(best, ours.elapsed() / 1000.0);
        worstGap = qMax(worstGap, gap);
        if (m.Jobs().RowCount() != 100) {
            std::printf("the adder listed %d of 100 clips\n", m.Jobs().RowCount());
            return 1;
        }
    }
    std::printf("add_folder: program %.2f s, ffprobe loop %.2f s, ratio %.3f (target <= 1.3)\n",
                best, bestReference, best / bestReference);
    std::printf("add_folder: largest gap between repaints %lld ms (target <= 100)\n",
                static_cast<long long>(worstGap));
    std::printf("RESULT add_folder %.3f 1.3\n", best / bestReference);
    std::printf("RESULT add_folder:repaint_gap_ms %lld 100\n", static_cast<long long>(worstGap));
    return 0;
}

int RunOverhead(const TestProgramFolder& folder) {
    QTemporaryDir media;
    if (!MakeMediaFixtures(media.path(), {"clip.avi", "clip.mp4", "clip.mov"}, 10))
        return 1;
    const QStringList files = {media.filePath("clip.avi"), media.filePath("clip.mp4"),
                               media.filePath("clip.mov")};
    double best = 1e9, bestDirect = 1e9;
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir out;
        auto w = Open(folder, "avi-video-converter");
        if (!w)
            return 1;
        MainWindow& m = *w->window;
        m.OutputEdit()->setText(out.path());
        w->prompts.filesToChoose = files;
        m.Adder().AddFiles();
        WaitForAdding(m);
        m.Jobs().SetChecked(0, true);
        // The command lines the run uses, to run them directly afterwards.
        QList<QStringList> commands;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QStringList args = ArgumentList(m.Run()->Job());
            if (m.Run()->Running() && (commands.isEmpty() || commands.last() != args))
                commands << args;
        });
        watch.start(1);
        QElapsedTimer ours;
        ours.start();
        m.Runner().Start();
        while (m.state.Converting)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        best = qMin(best, ours.elapsed() / 1000.0);
        watch.stop();
        if (commands.size() != 3) {
            std::printf("saw %lld command lines instead of 3\n",
                        static_cast<long long>(commands.size()));
            return 1;
        }

        QTemporaryDir direct;
        QElapsedTimer plain;
        plain.start();
        for (QStringList args : commands) {
            args.last() = direct.filePath(QFileInfo(args.last()).fileName());
            RunTool(folder.File("register.dat"), args);
        }
        bestDirect = qMin(bestDirect, plain.elapsed() / 1000.0);
    }
    std::printf("run_overhead: run control %.2f s, direct %.2f s, ratio %.3f (target <= 1.03)\n",
                best, bestDirect, best / bestDirect);
    std::printf("RESULT run_overhead %.3f 1.03\n", best / bestDirect);
    return 0;
}

// Runs the command lines with at most `atOnce` of them at a time; seconds taken.
double Replay(const QString& encoder, const QList<QStringList>& commands, int atOnce) {
    QTemporaryDir out;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    std::vector<std::unique_ptr<QProcess>> processes;
    int next = 0, running = 0;
    std::function<void()> startNext = [&] {
        while (next < commands.size() && running < atOnce) {
            QStringList args = commands[next++];
            args.last() =
                out.filePath(QString::number(next) + '_' + QFileInfo(args.last()).fileName());
            processes.push_back(std::make_unique<QProcess>());
            QProcess* p = processes.back().get();
            p->setProcessChannelMode(QProcess::MergedChannels);
            QObject::connect(p, &QProcess::readyRead, p, [p] { p->readAll(); });
            QObject::connect(p, &QProcess::finished, &loop, [&] {
                --running;
                startNext();
                if (running == 0)
                    loop.quit();
            });
            ++running;
            p->start(encoder, args);
        }
    };
    startNext();
    if (running > 0)
        loop.exec();
    return clock.elapsed() / 1000.0;
}

// Converts every row through the window's run with the setting; seconds taken (negative
// when a row failed), and the command lines started.
double RunBatch(const TestProgramFolder& folder, const QStringList& files, int profile, int atOnce,
                QList<QStringList>* commands) {
    QTemporaryDir out;
    auto w = Open(folder, "video-converter");
    if (!w)
        return -1;
    MainWindow& m = *w->window;
    m.OutputEdit()->setText(out.path());
    w->prompts.filesToChoose = files;
    m.Adder().AddFiles();
    WaitForAdding(m);
    m.Jobs().SetChecked(0, true);
    m.SelectProfile(profile);
    m.state.AtOnce = atOnce;
    QObject::connect(m.Run(), &RunControl::JobStarted, [&](const JobTemplate& job) {
        if (commands)
            *commands << ArgumentList(job);
    });
    QElapsedTimer clock;
    clock.start();
    m.Runner().Start();
    while (m.state.Converting)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = clock.elapsed() / 1000.0;
    if (m.Run()->FinishedRows() != files.size()) {
        std::printf("batch: %d of %lld rows finished (first: %s, %s)\n", m.Run()->FinishedRows(),
                    static_cast<long long>(files.size()),
                    qPrintable(m.Jobs().Text(0, JobList::kStatus)),
                    qPrintable(CommandLine(m.Run()->Job())));
        return -1;
    }
    return seconds;
}

int Batch(const TestProgramFolder& folder) {
    QTemporaryDir media;
    const QString first = media.filePath("clip01.mp4");
    // BENCH_BATCH_SECONDS and BENCH_BATCH_CLIPS try the rule on other batches (longer clips
    // find where Auto's line between running alone and side by side should lie).
    const auto setting = [](const char* name, int otherwise, int least) {
        return qEnvironmentVariableIsSet(name) ? qMax(least, qEnvironmentVariableIntValue(name))
                                               : otherwise;
    };
    const QString length = QString::number(setting("BENCH_BATCH_SECONDS", 6, 1));
    const int count = setting("BENCH_BATCH_CLIPS", 16, 2);
    // Noise keeps the encoders as busy as a filmed clip would.
    if (!RunTool("ffmpeg",
                 {"-hide_banner",
                  "-loglevel",
                  "error",
                  "-nostdin",
                  "-y",
                  "-f",
                  "lavfi",
                  "-i",
                  "testsrc2=size=1280x720:rate=25:duration=" + length + ",noise=alls=12:allf=t",
                  "-f",
                  "lavfi",
                  "-i",
                  "sine=frequency=440:sample_rate=48000:duration=" + length,
                  "-c:v",
                  "libx264",
                  "-preset",
                  "veryfast",
                  "-b:v",
                  "3M",
                  "-pix_fmt",
                  "yuv420p",
                  "-c:a",
                  "aac",
                  "-b:a",
                  "128k",
                  first}) ||
        !QFileInfo::exists(first))
        return 1;
    QStringList files{first};
    for (int i = 2; i <= count; ++i) {
        files << media.filePath(QString("clip%1.mp4").arg(i, 2, 10, QChar('0')));
        QFile::copy(first, files.last());
    }
    const QString encoder = folder.File("register.dat");
    struct Case {
        const char* name;
        int profile;
    };
    // The machine is shared: every figure is the best of a few rounds, taken in turns.
    const int rounds = qMax(1, qEnvironmentVariableIntValue("BENCH_RUNS"));
    for (const Case& c : {Case{"divx_avi", 2}, Case{"flv", 11}, Case{"ipod_mp4", 28}}) {
        double oneByOne = 1e9, automatic = 1e9, sequential = 1e9, twoAtATime = 1e9, autoLines = 1e9;
        for (int round = 0; round < rounds; ++round) {
            QList<QStringList> commands, autoCommands;
            const double window1 = RunBatch(folder, files, c.profile, 1, &commands);
            const double windowAuto =
                RunBatch(folder, files, c.profile, kAtOnceAuto, &autoCommands);
            if (window1 < 0 || windowAuto < 0 || commands.size() != files.size())
                return 1;
            oneByOne = qMin(oneByOne, window1);
            automatic = qMin(automatic, windowAuto);
            sequential = qMin(sequential, Replay(encoder, commands, 1));
            twoAtATime = qMin(twoAtATime, Replay(encoder, commands, 2));
            autoLines = qMin(autoLines, Replay(encoder, autoCommands, 2));
        }
        std::printf(
            "batch %s: window one at a time %.2f s, Auto %.2f s; command lines one after "
            "another %.2f s, two at a time %.2f s (Auto's own lines %.2f s)\n",
            c.name, oneByOne, automatic, sequential, twoAtATime, autoLines);
        // Where two at a time gains that much, Auto has to gain it too.
        const bool gains = twoAtATime <= 0.70 * sequential;
        std::printf("RESULT batch:%s:auto/two_at_a_time %.3f 1.05\n", c.name,
                    automatic / twoAtATime);
        std::printf("RESULT batch:%s:auto/one_at_a_time %.3f %s\n", c.name, automatic / sequential,
                    gains ? "0.70" : "1.00");
        std::printf("RESULT batch:%s:window_one_at_a_time/direct %.3f -\n", c.name,
                    oneByOne / sequential);
    }
    return 0;
}

// Points the benchmark at this build's program folder and fixture scripts unless the
// environment names others; false, with the reason printed, when they are not there.
bool FindPaths() {
    if (!qEnvironmentVariableIsSet("VC_DIST_DIR"))
        qputenv("VC_DIST_DIR", VC_BENCH_DIST_DIR);
    if (!qEnvironmentVariableIsSet("VC_FIXTURE_SCRIPTS"))
        qputenv("VC_FIXTURE_SCRIPTS", VC_BENCH_FIXTURE_SCRIPTS);
    const QString dist = qEnvironmentVariable("VC_DIST_DIR");
    const QString scripts = qEnvironmentVariable("VC_FIXTURE_SCRIPTS");
    if (!QFileInfo(dist + "/register.dat").isExecutable() ||
        !QFileInfo::exists(dist + "/images/bt_start.bmp") ||
        !QFileInfo::exists(dist + "/skn.skn")) {
        std::printf(
            "window_bench: %s is not a built program folder. Build the targets encoder, "
            "dist_data and dist_images (tools/bench does), or set VC_DIST_DIR to one.\n",
            qPrintable(dist));
        return false;
    }
    if (!QFileInfo::exists(scripts + "/make_media.sh")) {
        std::printf(
            "window_bench: no make_media.sh in %s; set VC_FIXTURE_SCRIPTS to the source "
            "tree's tests/fixtures.\n",
            qPrintable(scripts));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // lines in order with the tools' own output
    // The targets hold for a run without a display; measure that unless told otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != "add_folder" && mode != "run_overhead" && mode != "batch") {
        std::printf("usage: window_bench add_folder|run_overhead|batch\n");
        return 2;
    }
    if (!FindPaths())
        return 1;
    QApplication app(argc, argv);
    TestProgramFolder folder;
    if (!folder.IsValid()) {
        std::printf("window_bench: cannot copy the program folder %s\n",
                    qPrintable(qEnvironmentVariable("VC_DIST_DIR")));
        return 1;
    }
    if (mode == "batch")
        return Batch(folder);
    return mode == "add_folder" ? AddFolder(folder) : RunOverhead(folder);
}
