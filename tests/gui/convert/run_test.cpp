/*
 * Drives the converter's main window through whole conversion runs and checks the rows' status
 * texts, the files in the output folder, the prompts the window records and the calls it makes to
 * the desktop. Most tests follow one path: Start opens a window session with an output folder, Add
 * lists sources by answering the file dialog through the recording prompts, the runner starts, and
 * the test waits for state.Converting to turn false. initTestCase makes the clips in media_ once,
 * and every test shares them and folder_. Tests that need an encoder that misbehaves or is slow
 * build their own program folder, where register.dat is a bash wrapper around the real one.
 */
#include <signal.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "app/message_catalogue.h"
#include "convert/run_control.h"
#include "skin/image_button.h"
#include "skin/skin_surface.h"
#include "sources/job_list.h"
#include "tests/gui/support/environment_guard.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

// Returns nullptr when the session did not start, so a caller's QVERIFY(s) fails instead of
// dereferencing. The output field is filled in before any run starts.
std::unique_ptr<WindowSession> Start(const TestProgramFolder& folder, const QString& output) {
    auto s = StartWindow(folder, "avi-video-converter");
    if (!s->started)
        return nullptr;
    s->window->OutputEdit()->setText(output);
    return s;
}

// Duration in seconds and the codec types of a file, by ffprobe.
struct Probed {
    // Stays -1 when no line of ffprobe's output parses as a number, for example when ffprobe could
    // not run.
    double duration = -1;
    QStringList codecs;
};

// With wrappers and keys turned off, ffprobe prints bare values, one per line, such as "video",
// "audio" and "2.000000". A line that parses as a double overwrites duration. Every other
// non-blank line is appended to codecs in the order printed.
Probed Ffprobe(const QString& path) {
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-show_entries", "format=duration:stream=codec_type", "-of",
                        "default=noprint_wrappers=1:nokey=1", path});
    // Capped at 30 s. If ffprobe never starts or takes longer, the output read below is empty and
    // the defaults are returned.
    p.waitForFinished(30000);
    Probed out;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        bool ok = false;
        const double d = line.toDouble(&ok);
        if (ok)
            out.duration = d;
        else if (!line.trimmed().isEmpty())
            out.codecs << line.trimmed();
    }
    return out;
}

// Signal 0 only checks that the process exists and can be signalled. The pid > 0 guard matters
// because kill with 0 or a negative pid addresses a process group rather than one process.
bool ProcessExists(qint64 pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// In these tests the text is "Status" for a row that has not run, a percentage while it runs, and
// "Finish", "Failed" or "Stop" once it is done.
QString Status(MainWindow& w, int row) {
    return w.Jobs().Text(row, JobList::kStatus);
}

}  // namespace

class RunTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void rowsConvertOneAfterAnother();
    void onlyCheckedRowsAndConvertedOnesAskFirst();
    void aBrokenSourceFailsAndTheRunGoesOn();
    void anOutputMissingWhatTheJobPromisedFails();
    void pauseHoldsTheEncoderAndContinueResumes();
    void tooLittleSpaceHoldsTheRunUntilContinueFindsRoom();
    void stopMarksTheRowAndLeavesNoEncoder();
    void lateOutputChecksMarkOnlyTheirOwnRows();
    void closingDuringARunAsksFirst();
    void finishActionsGoThroughTheDesktop();
    void startRefusals();
    void aRelativeOutputFolderIsTakenFromHome();

  private:
    void Add(MainWindow& w, RecordingPrompts& prompts, const QStringList& files);

    // The clips are shared by every test, and files a test copies in here, such as under awkward,
    // stay for the tests after it.
    QTemporaryDir media_;
    // Left unmodified. Tests that replace register.dat make a TestProgramFolder of their own
    // instead.
    TestProgramFolder folder_;
};

void RunTest::initTestCase() {
    QVERIFY(folder_.IsValid());
    // The outputs are later checked against a duration of about 2.0 seconds, which matches the 2
    // passed here.
    QVERIFY(MakeMediaFixtures(media_.path(), {"clip.avi", "clip.mp4", "clip.mov"}, 2));
    // A longer clip, so that a job is still running when the test acts on it.
    QVERIFY(MakeMediaFixtures(media_.filePath("long"), {"clip_wide.mp4"}, 30));
}

// Requires every chosen file to become a row, since the row count must equal the number of files.
// Row 0 is then ticked explicitly, so each test has at least one row to convert.
void RunTest::Add(MainWindow& w, RecordingPrompts& prompts, const QStringList& files) {
    prompts.filesToChoose = files;
    w.Adder().AddFiles();
    WaitForAdding(w);
    QCOMPARE(w.Jobs().RowCount(), files.size());
    w.Jobs().SetChecked(0, true);
}

// The two sources called clip ask for the same output name, so one of them must get the _1 suffix.
// The third name starts with a dash and holds quotes and $(...); if a shell read it, INJECTED
// would be created.
void RunTest::rowsConvertOneAfterAnother() {
    QTemporaryDir out;
    auto s = Start(folder_, out.path());
    QVERIFY(s);
    MainWindow& w = *s->window;
    QDir awkward(media_.filePath("awkward"));
    QVERIFY(awkward.mkpath("."));
    const QString odd = awkward.filePath("-it's a \"$(touch INJECTED)\".mov");
    QVERIFY(QFile::copy(media_.filePath("clip.mov"), odd));
    Add(w, s->prompts, {media_.filePath("clip.avi"), media_.filePath("clip.mp4"), odd});
    // Starts the run as a click on the skin would. The button checks just below show that
    // Converting and the buttons change before this call returns.
    w.OnSkinClick("converter");
    QVERIFY(w.state.Converting);
    QVERIFY(!w.Button("bt_start")->isEnabled());
    QVERIFY(w.Button("Bt_Convertstop")->isEnabled());
    // The timeout is generous for three two-second clips run one after another.
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 120000);
    QStringList outputs = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    // Sorted by QDir::Name, the dash sorts before "c", so the odd name comes first.
    QCOMPARE(outputs, (QStringList{"-it's a \"$(touch INJECTED)\".avi", "clip.avi", "clip_1.avi"}));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(Status(w, row), QString("Finish"));
    for (const QString& name : outputs) {
        const Probed p = Ffprobe(out.filePath(name));
        // Allows half a second around the two seconds of the source.
        QVERIFY2(qAbs(p.duration - 2.0) < 0.5, qPrintable(name));
        QCOMPARE(p.codecs, (QStringList{"video", "audio"}));
    }
    // INJECTED is looked for both beside the source and in the program folder.
    QVERIFY(!QFile::exists(awkward.filePath("INJECTED")));
    QVERIFY(!QFile::exists(folder_.File("INJECTED")));
    QVERIFY(w.Button("bt_start")->isEnabled());
    QVERIFY(s->desktop.calls.isEmpty());  // finish action 0 does nothing
}

// Checks that a run leaves an unticked row at "Status". On the next run, a ticked row that already
// shows Finish is only converted after a confirm, and answering No skips it.
void RunTest::onlyCheckedRowsAndConvertedOnesAskFirst() {
    QTemporaryDir out;
    auto s = Start(folder_, out.path());
    QVERIFY(s);
    MainWindow& w = *s->window;
    Add(w, s->prompts, {media_.filePath("clip.avi"), media_.filePath("clip.mp4")});
    // Rows come ticked; the one unticked is left out.
    QVERIFY(w.Jobs().IsChecked(1));
    w.Jobs().SetChecked(1, false);
    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 60000);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"clip.avi"});
    QCOMPARE(Status(w, 1), QString("Status"));

    // Both ticked, one converted already: asked, and No converts only the other.
    w.Jobs().SetChecked(1, true);
    // false answers No to the next confirm.
    s->prompts.confirmAnswer = false;
    w.Runner().Start();
    // The prompt is recorded during Start itself, before any waiting.
    QCOMPARE(s->prompts.shown.last(),
             QString("confirm: 1 row is already converted. Convert it again?"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 60000);
    // clip.avi already exists from the first run, so the second output becomes clip_1.avi.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"clip.avi", "clip_1.avi"}));
    // "Done: 1 converted, 0 failed" is 27 characters long. left(27) cuts off the elapsed-time part
    // that follows, which changes from run to run.
    QCOMPARE(w.Skin()->Object("hint")->Text().left(27), QString("Done: 1 converted, 0 failed"));
}

void RunTest::aBrokenSourceFailsAndTheRunGoesOn() {
    QTemporaryDir out, work;
    // The copy lives in its own folder, so the shared clip.avi in media_ is never overwritten.
    const QString broken = work.filePath("broken.avi");
    QVERIFY(QFile::copy(media_.filePath("clip.avi"), broken));
    auto s = Start(folder_, out.path());
    MainWindow& w = *s->window;
    Add(w, s->prompts, {broken, media_.filePath("clip.mp4")});
    // The file goes bad after it was listed.
    QFile f(broken);
    // The file is truncated only after Add, because Add requires every file to become a row.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("garbage, not a video any more");
    f.close();
    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 60000);
    QCOMPARE(Status(w, 0), QString("Failed"));
    QCOMPARE(Status(w, 1), QString("Finish"));
    // The failed source leaves no file in the output folder.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"clip.avi"});
    // The end of the run is told, though the window was never shown.
    QCOMPARE(s->desktop.notices.size(), 1);
    QVERIFY2(
        s->desktop.notices.first().startsWith("Video Converter: Done: 1 converted, 1 failed, in "),
        qPrintable(s->desktop.notices.first()));
}

void RunTest::anOutputMissingWhatTheJobPromisedFails() {
    // An encoder that exits 0 all the same: probes go to the real one, a
    // "short" source is cut after one second, a "silent" one loses its sound,
    // and the picture of a "halfpicture" one stops after one of its two
    // seconds while the sound runs on (in an AVI, whose streams state their
    // lengths, and in a Matroska file, whose streams do not).
    TestProgramFolder folder;
    QVERIFY(folder.IsValid());
    // The real encoder keeps working under a new name beside the wrapper, which execs it by that
    // name.
    QVERIFY(QFile::rename(folder.File("register.dat"), folder.File("real-register.dat")));
    // Calls whose first argument is -i go straight to the real encoder. For the rest, the last
    // argument is taken as the target and dropped from args, and args[2] as the source. The
    // source's name picks a case branch. A name that matches none, like clip.avi, falls through to
    // an unchanged exec.
    QVERIFY(
        folder.WriteText("register.dat",
                         "#!/bin/bash\n"
                         "real=\"$(dirname \"$0\")/real-register.dat\"\n"
                         "[ \"$1\" = -i ] && exec \"$real\" \"$@\"\n"
                         "args=(\"$@\"); target=\"${args[-1]}\"; unset 'args[-1]'\n"
                         "half() { exec ffmpeg -v error -y -i \"${args[2]}\" -filter_complex "
                         "'[0:v]trim=duration=1[v]' -map '[v]' -map 0:a -c:v mpeg4 -c:a libmp3lame "
                         "-f \"$1\" \"$target\"; }\n"
                         "case \"${args[2]}\" in\n"
                         "  *short*) exec \"$real\" \"${args[@]}\" -t 1 \"$target\";;\n"
                         "  *silent*) exec \"$real\" \"${args[@]}\" -an \"$target\";;\n"
                         "  *halfpicture*) half avi;;\n"
                         "  *halfmkv*) half matroska;;\n"
                         "esac\n"
                         "exec \"$real\" \"$@\"\n"));
    // The owner execute bit lets the wrapper run as a program.
    QVERIFY(QFile::setPermissions(folder.File("register.dat"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QTemporaryDir out, work;
    QStringList sources;
    // Every source is a copy of the same two-second clip. Only the name differs, and the name
    // alone picks the wrapper's branch.
    for (const QString& name :
         QStringList{"clip.avi", "short.avi", "silent.avi", "halfpicture.avi", "halfmkv.avi"}) {
        QVERIFY(QFile::copy(media_.filePath("clip.avi"), work.filePath(name)));
        sources << work.filePath(name);
    }
    auto s = Start(folder, out.path());
    QVERIFY(s);
    MainWindow& w = *s->window;
    Add(w, s->prompts, sources);
    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 60000);
    QCOMPARE(Status(w, 0), QString("Finish"));
    QCOMPARE(Status(w, 1), QString("Failed"));
    QCOMPARE(Status(w, 2), QString("Failed"));
    QCOMPARE(Status(w, 3), QString("Failed"));
    QCOMPARE(Status(w, 4), QString("Failed"));
    // The faults are real: ffprobe sees them too. No output that failed keeps the name of a
    // finished one.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"clip.avi", "halfmkv (incomplete).avi", "halfpicture (incomplete).avi",
                          "short (incomplete).avi", "silent (incomplete).avi"}));
    QVERIFY(Ffprobe(out.filePath("short (incomplete).avi")).duration < 1.5);
    // The sound runs the full two seconds, so the file's length stays near 2 even though its
    // picture stops after one.
    QVERIFY(Ffprobe(out.filePath("halfpicture (incomplete).avi")).duration > 1.8);
    QCOMPARE(Ffprobe(out.filePath("silent (incomplete).avi")).codecs, QStringList{"video"});
    // Why, in the row's tip and on the hint line once the row is selected; the status line
    // sums the run up.
    const QString why =
        "the source ends at 00:00:01 of its 00:00:02; what was written is kept "
        "as short (incomplete).avi";
    QCOMPARE(w.Jobs().Item(1)->toolTip(JobList::kStatus), why);
    QVERIFY2(w.Skin()->Object("hint")->Text().startsWith("Done: 1 converted, 4 failed, in 00:00:"),
             qPrintable(w.Skin()->Object("hint")->Text()));
    // Selecting a row replaces the run summary on the hint line with that row's title and reason.
    w.JobView()->setCurrentItem(w.Jobs().Item(1));
    QCOMPARE(w.Skin()->Object("hint")->Text(), "short failed: " + why);
}

void RunTest::pauseHoldsTheEncoderAndContinueResumes() {
    QTemporaryDir out;
    auto s = Start(folder_, out.path());
    MainWindow& w = *s->window;
    // The thirty-second clip, so the job is still running when the test pauses it.
    Add(w, s->prompts, {media_.filePath("long/clip_wide.mp4")});
    w.Runner().Start();
    // A status ending in '%' shows that the encoder has started reporting progress.
    QTRY_VERIFY_WITH_TIMEOUT(Status(w, 0).endsWith('%'), 20000);
    // The button is enabled by hand, then its Clicked signal is emitted directly as a click would
    // emit it.
    w.Button("bt_pause")->setEnabled(true);
    emit w.Button("bt_pause")->Clicked();
    QCOMPARE(w.MenuAction("zm_pop_actions", "Pause1")->text(), QString("Continue"));
    QTest::qWait(300);  // lines already in the pipe
    const QString held = Status(w, 0);
    const QString title = w.windowTitle();
    QCOMPARE(w.Skin()->Object("hint")->Text(), QString("Paused"));
    // The button wears its "Continue" face.
    const QImage continueFace = w.Button("bt_pause")->grab().toImage();
    // The skin bitmap is converted to the grab's format, so QImage compares pixels rather than
    // storage formats.
    QCOMPARE(continueFace, QImage(folder_.File("images/bt_pause_continue.bmp"))
                               .convertToFormat(continueFace.format()));
    QTest::qWait(2000);
    QCOMPARE(Status(w, 0), held);
    // The time left and the share stand still.
    QCOMPARE(w.Skin()->Object("hint")->Text(), QString("Paused"));
    QCOMPARE(w.windowTitle(), title);
    w.MenuAction("zm_pop_actions", "Pause1")->trigger();
    QCOMPARE(w.MenuAction("zm_pop_actions", "Pause1")->text(), QString("Pause"));
    // A changed percentage shows that the encoder is running again.
    QTRY_VERIFY_WITH_TIMEOUT(Status(w, 0) != held, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 120000);
    QCOMPARE(Status(w, 0), QString("Finish"));
}

void RunTest::tooLittleSpaceHoldsTheRunUntilContinueFindsRoom() {
    QTemporaryDir out;
    auto s = Start(folder_, out.path());
    MainWindow& w = *s->window;
    Add(w, s->prompts, {media_.filePath("clip.avi")});
    // 10 * 1048576 bytes, shown on the hint as "10 MB free", so MB here means 1048576 bytes.
    qint64 freeBytes = 10 * 1048576;
    // The lambda reads freeBytes by reference, so changing it later changes what the next space
    // check sees.
    w.Run()->SetFreeSpaceFunction([&freeBytes](const QString&) { return freeBytes; });
    w.Runner().Start();
    // Anchored at both ends and built from the cleaned, escaped output path, so the whole hint
    // text must match.
    const QRegularExpression words("^Not enough space in " +
                                   QRegularExpression::escape(QDir::cleanPath(out.path())) +
                                   ": 10 MB free, about (\\d+) MB needed$");
    auto hint = [&w] { return w.Skin()->Object("hint")->Text(); };
    const QRegularExpressionMatch said = words.match(hint());
    QVERIFY2(said.hasMatch(), qPrintable(hint()));
    QVERIFY(said.captured(1).toInt() > 50);  // the job's estimate over the margin
    QVERIFY(w.state.Converting);
    QCOMPARE(w.MenuAction("zm_pop_actions", "Pause1")->text(), QString("Continue"));
    // Continue while there is still no room: the run holds again.
    w.MenuAction("zm_pop_actions", "Pause1")->trigger();
    QTest::qWait(1000);
    QVERIFY2(words.match(hint()).hasMatch(), qPrintable(hint()));
    QCOMPARE(w.MenuAction("zm_pop_actions", "Pause1")->text(), QString("Continue"));
    // No encoder is running while the run is held for space.
    QVERIFY(w.Run()->EncoderProcessIds().isEmpty());
    QCOMPARE(Status(w, 0), QString("Status"));
    // QDir::Hidden is included, so not even a hidden partial file may be there.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // 10LL keeps the product, 10737418240 bytes (10 GiB), in 64 bits, since it is past the int
    // range.
    freeBytes = 10LL * 1024 * 1048576;
    w.MenuAction("zm_pop_actions", "Pause1")->trigger();
    QCOMPARE(w.MenuAction("zm_pop_actions", "Pause1")->text(), QString("Pause"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 60000);
    QCOMPARE(Status(w, 0), QString("Finish"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"clip.avi"});
}

void RunTest::stopMarksTheRowAndLeavesNoEncoder() {
    QTemporaryDir out;
    auto s = Start(folder_, out.path());
    MainWindow& w = *s->window;
    // A finish action is set, so that an action taken after the stop would show up in
    // desktop.calls.
    w.state.FinishAction = RunEndAction::OpenOutputFolder;
    Add(w, s->prompts, {media_.filePath("long/clip_wide.mp4"), media_.filePath("clip.avi")});
    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(Status(w, 0).endsWith('%'), 20000);
    // Read while the row shows progress, so a live encoder's pid is captured.
    const qint64 pid = w.Run()->EncoderProcessId();
    QVERIFY(ProcessExists(pid));
    w.Runner().PauseOrContinue();  // a paused encoder must not be left behind either
    w.OnSkinClick("stopconverter");
    QVERIFY(!w.state.Converting);
    QCOMPARE(Status(w, 0), QString("Stop"));
    QTRY_VERIFY_WITH_TIMEOUT(!ProcessExists(pid), 10000);
    // Gives a queued next row time to start, in case the stop had let it.
    QTest::qWait(500);
    QCOMPARE(Status(w, 1), QString("Status"));  // the next row never started
    QVERIFY(s->desktop.calls.isEmpty());        // no finish action after a stop
    QVERIFY(s->desktop.notices.isEmpty());      // the user stopped it: nothing to tell
    // The stopped job's partial output is not left in the folder.
    QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

void RunTest::lateOutputChecksMarkOnlyTheirOwnRows() {
    // Checking an output takes two seconds here, so that the user acts
    // while the last checks are still running.
    TestProgramFolder folder;
    QVERIFY(folder.IsValid());
    QVERIFY(QFile::rename(folder.File("register.dat"), folder.File("real-register.dat")));
    // Only a call whose third argument is -videoend sleeps. All other calls reach the real encoder
    // at once.
    QVERIFY(folder.WriteText("register.dat",
                             "#!/bin/bash\n"
                             "[ \"$3\" = -videoend ] && sleep 2\n"
                             "exec \"$(dirname \"$0\")/real-register.dat\" \"$@\"\n"));
    QVERIFY(QFile::setPermissions(folder.File("register.dat"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QTemporaryDir out;
    auto s = Start(folder, out.path());
    QVERIFY(s);
    MainWindow& w = *s->window;
    const QStringList clips{media_.filePath("clip.avi"), media_.filePath("clip.mp4")};
    // Every job has ended; their outputs wait for their checks.
    auto checksPending = [&w] { return w.state.Converting && w.Run()->EncoderProcessId() == 0; };
    auto statuses = [&w] {
        QStringList all;
        for (int row = 0; row < w.Jobs().RowCount(); ++row)
            all << Status(w, row);
        return all;
    };

    // Stop, then a new list: the old checks find their rows gone.
    Add(w, s->prompts, clips);
    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(checksPending(), 30000);
    w.Runner().Stop();
    w.ClearList();
    Add(w, s->prompts, clips);
    // The wait is longer than the two checks of two seconds each, so any late check has landed by
    // the comparison.
    QTest::qWait(5000);
    QCOMPARE(statuses(), (QStringList{"Status", "Status"}));

    // Stop, start again and stop at once: the checks of the first run still
    // give its rows their word, except the row the second run stopped on.
    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(checksPending(), 30000);
    w.Runner().Stop();
    w.Runner().Start();
    w.Runner().Stop();
    QTest::qWait(5000);
    // The second start stopped on row 0, while row 1 keeps the Finish given by the first run's
    // late check.
    QCOMPARE(statuses(), (QStringList{"Stop", "Finish"}));
}

void RunTest::closingDuringARunAsksFirst() {
    QTemporaryDir out;
    auto s = Start(folder_, out.path());
    MainWindow& w = *s->window;
    Add(w, s->prompts, {media_.filePath("long/clip_wide.mp4")});
    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(Status(w, 0).endsWith('%'), 20000);
    const qint64 pid = w.Run()->EncoderProcessId();
    // Recorded prompts carry the kind of prompt before the colon.
    const QString asked = "confirm: A conversion is running. Stop it and quit?";

    s->prompts.confirmAnswer = false;
    // close() returns false when the close is refused, and the window stays.
    QVERIFY(!w.close());
    QCOMPARE(s->prompts.shown, QStringList{asked});
    QVERIFY(w.state.Converting);
    const QString before = Status(w, 0);
    // A status that keeps changing shows that the refused close left the encoder running.
    QTRY_VERIFY_WITH_TIMEOUT(Status(w, 0) != before, 10000);  // still converting
    QVERIFY(ProcessExists(pid));

    s->prompts.confirmAnswer = true;
    // Answering yes makes the run end within close() itself, as the Converting check right after
    // it shows.
    QVERIFY(w.close());
    QVERIFY(!w.state.Converting);
    QTRY_VERIFY_WITH_TIMEOUT(!ProcessExists(pid), 10000);
    // Quitting mid-run leaves nothing in the output folder, hidden files included.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void RunTest::finishActionsGoThroughTheDesktop() {
    // Each action gets a fresh session and output folder, so the calls recorded by one cannot leak
    // into the next.
    for (RunEndAction action : {RunEndAction::OpenOutputFolder, RunEndAction::ShutDown}) {
        QTemporaryDir out;
        auto s = Start(folder_, out.path());
        MainWindow& w = *s->window;
        w.state.FinishAction = action;
        Add(w, s->prompts, {media_.filePath("clip.avi")});
        w.Runner().Start();
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 60000);
        const QString expected =
            action == RunEndAction::OpenOutputFolder ? "folder: " + out.path() + "/" : "shutdown";
        QCOMPARE(s->desktop.calls, QStringList{expected});
        QCOMPARE(s->desktop.notices.size(), 1);
    }
}

// Covers the cases where Start refuses or only warns: an empty list, no ticked row, and a second
// start during a run.
void RunTest::startRefusals() {
    QTemporaryDir out;
    auto s = Start(folder_, out.path());
    MainWindow& w = *s->window;
    w.Runner().Start();  // an empty list: nothing at all
    QVERIFY(s->prompts.shown.isEmpty());
    // Files are added by hand rather than through Add, because Add would tick row 0.
    s->prompts.filesToChoose = {media_.filePath("long/clip_wide.mp4")};
    w.Adder().AddFiles();
    WaitForAdding(w);
    w.Jobs().SetChecked(0, false);
    w.Runner().Start();
    QCOMPARE(s->prompts.shown, QStringList{"info: Please select one file."});
    w.Jobs().SetChecked(0, true);
    w.Runner().Start();
    QVERIFY(w.state.Converting);
    w.Runner().Start();  // a second start during the run
    const MessageCatalogue catalogue(folder_.File("language.info"));
    // The expected text is read from the program folder's own language.info, so the test follows
    // whatever that line says.
    QCOMPARE(s->prompts.shown.last(), "warning: " + catalogue.Line(26));
    // Ends the long clip's run before the test returns.
    w.Runner().Stop();
}

void RunTest::aRelativeOutputFolderIsTakenFromHome() {
    QTemporaryDir home, work;
    // Makes "out/" resolve under a fresh temporary home folder.
    const EnvironmentGuard homeGuard("HOME", home.path().toLocal8Bit());
    // Neither the working folder nor the program folder is where "out/" is.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    // A file already exists at out/clip.avi in both the program folder and the home folder. The
    // run must touch neither, so its output has to become clip_1.avi.
    const QStringList existing = {folder_.File("out/clip.avi"), home.filePath("out/clip.avi")};
    for (const QString& path : existing) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a user's file");
    }
    auto s = Start(folder_, "out/");
    MainWindow& w = *s->window;
    Add(w, s->prompts, {media_.filePath("clip.avi")});
    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 60000);
    // The working folder is restored before the checks below, since a failing check returns from
    // the test.
    QDir::setCurrent(before);
    QCOMPARE(Status(w, 0), QString("Finish"));
    for (const QString& path : existing) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("a user's file"));
    }
    // The relative text is replaced by the absolute folder it was resolved to.
    QCOMPARE(w.OutputEdit()->text(), home.filePath("out/"));
    QCOMPARE(Ffprobe(home.filePath("out/clip_1.avi")).codecs, (QStringList{"video", "audio"}));
    // folder_ is shared, so the out folder made for this test is removed.
    QVERIFY(QDir(folder_.File("out")).removeRecursively());

    // An empty folder text starts nothing.
    w.OutputEdit()->setText("  ");
    w.Runner().Start();
    QVERIFY(!w.state.Converting);
    QCOMPARE(s->prompts.shown, QStringList{"info: Please enter an output folder first."});
}

// Creates the application and runs initTestCase before the test slots, in their declared order.
QTEST_MAIN(RunTest)
#include "run_test.moc"
