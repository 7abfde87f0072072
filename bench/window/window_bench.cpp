// Measures the program's adder and run control against the plain tools:
//   window_bench add_folder    adding a folder of 100 clips vs. ffprobe over them
//   window_bench run_overhead  converting three files through the run control
//                              vs. the same register.dat command lines run directly
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

#include "app/folder_dialog.h"
#include "app/main_window.h"
#include "convert/job_template.h"
#include "convert/run_control.h"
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
        const qint64 gap = LargestPaintGap(&m, [&] { m.AddFolder(); });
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
        m.AddFiles();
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
        m.StartConversion();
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
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    TestProgramFolder folder;
    if (!folder.IsValid()) {
        std::printf("set VC_DIST_DIR to a built program folder\n");
        return 1;
    }
    if (mode == "add_folder")
        return AddFolder(folder);
    if (mode == "run_overhead")
        return RunOverhead(folder);
    std::printf("usage: window_bench add_folder|run_overhead\n");
    return 2;
}
