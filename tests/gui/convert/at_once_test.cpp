// The run with several rows at once, and the time left, as the window shows them.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "convert/run_control.h"
#include "skin/skin_surface.h"
#include "sources/job_list.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

QString Status(MainWindow& w, int row) {
    return w.Jobs().Text(row, JobList::kStatus);
}

// User and system CPU time of a process in clock ticks, from /proc/PID/stat; -1 when gone.
qint64 CpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which may hold blanks: state is the first, utime the 12th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// Duration and codec types of a file, by ffprobe.
QString Probe(const QString& path) {
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-show_entries", "format=duration:stream=codec_type", "-of",
                        "default=noprint_wrappers=1:nokey=1", path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

}  // namespace

class AtOnceTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void sixRowsTwoAtOnce();
    void pauseHoldsBothAndStopEndsBoth();

  private:
    std::unique_ptr<WindowSession> Start(const QString& output, const QStringList& files);

    QTemporaryDir media_;
    TestProgramFolder folder_;
};

void AtOnceTest::initTestCase() {
    QVERIFY(folder_.IsValid());
    QVERIFY(MakeMediaFixtures(
        media_.path(), {"clip.avi", "clip.mp4", "clip.mov", "clip.mkv", "clip.flv", "clip.wmv"},
        2));
    // Long enough that both jobs are still running when the test acts on them.
    QVERIFY(MakeMediaFixtures(media_.filePath("long"), {"clip_wide.mp4"}, 30));
    QVERIFY(QFile::copy(media_.filePath("long/clip_wide.mp4"), media_.filePath("long/other.mp4")));
}

std::unique_ptr<WindowSession> AtOnceTest::Start(const QString& output, const QStringList& files) {
    auto s = StartWindow(folder_, "avi-video-converter");
    if (!s->started)
        return nullptr;
    s->window->OutputEdit()->setText(output);
    s->window->state.AtOnce = 2;
    s->prompts.filesToChoose = files;
    s->window->Adder().AddFiles();
    WaitForAdding(*s->window);
    if (s->window->Jobs().RowCount() != files.size())
        return nullptr;
    s->window->Jobs().SetChecked(0, true);
    return s;
}

void AtOnceTest::sixRowsTwoAtOnce() {
    QTemporaryDir out;
    QStringList files;
    for (const char* name :
         {"clip.avi", "clip.mp4", "clip.mov", "clip.mkv", "clip.flv", "clip.wmv"})
        files << media_.filePath(name);
    auto s = Start(out.path(), files);
    QVERIFY(s);
    MainWindow& w = *s->window;
    w.state.FinishAction = RunEndAction::OpenOutputFolder;
    const QString plainTitle = w.windowTitle();
    int mostAtOnce = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        mostAtOnce = qMax(mostAtOnce, static_cast<int>(w.Run()->EncoderProcessIds().size()));
    });
    watch.start(20);
    w.Runner().Start();
    w.Runner().Start();  // a second start during the run is refused, as with one at a time
    QVERIFY(s->prompts.shown.last().startsWith("warning: "));
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 180000);
    QCOMPARE(mostAtOnce, 2);
    // Every row titled "clip": six distinct names, though two jobs chose at the same time.
    const QStringList outputs = QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(outputs, (QStringList{"clip.avi", "clip_1.avi", "clip_2.avi", "clip_3.avi",
                                   "clip_4.avi", "clip_5.avi"}));
    for (int row = 0; row < 6; ++row)
        QCOMPARE(Status(w, row), QString("Finish"));
    for (const QString& name : outputs) {
        const QStringList probed = Probe(out.filePath(name)).split(' ');
        QCOMPARE(probed.mid(0, 2), (QStringList{"video", "audio"}));
        QVERIFY2(qAbs(probed.value(2).toDouble() - 2.0) < 0.5, qPrintable(name));
    }
    // The end comes once, after the last row.
    QCOMPARE(s->desktop.calls, QStringList{"folder: " + out.path() + "/"});
    QCOMPARE(s->desktop.notices.size(), 1);
    QVERIFY2(
        s->desktop.notices.first().startsWith(plainTitle + ": Done: 6 converted, 0 failed, in 00:"),
        qPrintable(s->desktop.notices.first()));
    QCOMPARE(w.windowTitle(), plainTitle);
}

void AtOnceTest::pauseHoldsBothAndStopEndsBoth() {
    QTemporaryDir out;
    auto s = Start(out.path(), {media_.filePath("long/clip_wide.mp4"),
                                media_.filePath("long/other.mp4"), media_.filePath("clip.avi")});
    QVERIFY(s);
    MainWindow& w = *s->window;
    w.state.FinishAction = RunEndAction::OpenOutputFolder;
    const QString plainTitle = w.windowTitle();
    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(Status(w, 0).endsWith('%') && Status(w, 1).endsWith('%'), 30000);
    QCOMPARE(Status(w, 2), QString("Status"));

    // The time left: in the status line once the pace is known, the share in the title, the
    // size written so far in the Output Size column.
    const QRegularExpression timeLeft(
        "^Converting 2 of 3 \u00b7 \\d\\d:\\d\\d:\\d\\d left for this file \u00b7 "
        "\\d\\d:\\d\\d:\\d\\d for all$");
    auto hint = [&w] { return w.Skin()->Object("hint")->Text(); };
    QTRY_VERIFY_WITH_TIMEOUT(timeLeft.match(hint()).hasMatch(), 20000);
    QVERIFY2(QRegularExpression("^\\[\\d{1,2}%\\] " + QRegularExpression::escape(plainTitle) + "$")
                 .match(w.windowTitle())
                 .hasMatch(),
             qPrintable(w.windowTitle()));
    QVERIFY(w.Jobs().Text(1, JobList::kOutputSize).endsWith("MB"));

    const QList<qint64> pids = w.Run()->EncoderProcessIds();
    QCOMPARE(pids.size(), 2);
    w.Runner().PauseOrContinue();
    QTest::qWait(300);
    const qint64 held0 = CpuTicks(pids[0]), held1 = CpuTicks(pids[1]);
    QTest::qWait(1500);
    QCOMPARE(CpuTicks(pids[0]), held0);
    QCOMPARE(CpuTicks(pids[1]), held1);
    w.Runner().PauseOrContinue();
    QTRY_VERIFY_WITH_TIMEOUT(CpuTicks(pids[0]) > held0 && CpuTicks(pids[1]) > held1, 10000);

    // Paused, then stopped: both rows say so, no encoder and no part file stays.
    w.Runner().PauseOrContinue();
    w.OnSkinClick("stopconverter");
    QVERIFY(!w.state.Converting);
    QCOMPARE(Status(w, 0), QString("Stop"));
    QCOMPARE(Status(w, 1), QString("Stop"));
    QTRY_VERIFY_WITH_TIMEOUT(CpuTicks(pids[0]) < 0 && CpuTicks(pids[1]) < 0, 10000);
    QTest::qWait(500);
    QCOMPARE(Status(w, 2), QString("Status"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(w.windowTitle(), plainTitle);
    QVERIFY(s->desktop.calls.isEmpty());

    // Stopped at once after the start: both jobs end, nothing is left.
    w.Runner().Start();
    w.Runner().Stop();
    QCOMPARE(Status(w, 0), QString("Stop"));
    QCOMPARE(Status(w, 1), QString("Stop"));
    QTRY_VERIFY_WITH_TIMEOUT(w.Run()->EncoderProcessIds().isEmpty(), 10000);
    QTest::qWait(1000);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(s->desktop.calls.isEmpty());
}

QTEST_MAIN(AtOnceTest)
#include "at_once_test.moc"
