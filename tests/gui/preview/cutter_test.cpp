/*
 * Drives the cutter end to end: a clock disc, or a generated clock file, whose picture shows its
 * own second is added. The preview is played, and begin and end marks are set by dragging the
 * cutter's bar or by stepping while paused. The tests then check the row's seconds, sectors and
 * time text, and the converted output. Play in the cutter holds the window thread until it ends,
 * so every mark comes from a list of steps built before "play" is clicked and polled until it is
 * done. All tests share one program folder and one disc, both made once in initTestCase.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/message_catalogue.h"
#include "preview/cutter_window.h"
#include "preview/preview_player.h"
#include "skin/image_button.h"
#include "sources/job_list.h"
#include "tests/gui/preview/preview_fixture.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

// Starts a window of the dvd edition, with the flag StartWindow takes, and gives null when the
// window did not start.
std::unique_ptr<WindowSession> Start(const TestProgramFolder& folder) {
    auto s = StartWindow(folder, "dvd-video-converter", true);
    return s->started ? std::move(s) : nullptr;
}

}  // namespace

// Each test starts its own window on the shared folder and adds the disc again, so marks set by
// one test do not carry into the next.
class CutterTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void marksAPartAndTheConversionTakesExactlyIt();
    void aFileRowIsCutToThePicture();
    void marksThatMakeNoSenseAreRefused();
    void snapshotsNeverOverwrite();
    void stepsWhilePausedThenMarksConvertWhatWasShown();
    void dragWhilePausedThenMarksConvertWhatWasShown();
    void marksWaitForThePictureAndKeepTheSectorsInOrder();

  private:
    // Converts the marked part of the only row into out and checks that it
    // lasts from its begin to its end mark and starts at the begin's picture.
    void CheckConvertedCut(MainWindow& w, const QTemporaryDir& out);
    // The program folder every window is started from; initTestCase checks that it is valid before
    // any test runs.
    TestProgramFolder folder_;
    // Holds the clock disc, built once because making it can take minutes; every test adds it from
    // here.
    QTemporaryDir disc_;
};

void CutterTest::initTestCase() {
    QVERIFY(folder_.IsValid());
    QVERIFY(MakeClockDisc(disc_.path()));
}

// The row's duration in seconds is the length that DragBarTo scales bar positions against.
void CutterTest::marksAPartAndTheConversionTakesExactlyIt() {
    QTemporaryDir out;
    auto s = Start(folder_);
    QVERIFY(s);
    MainWindow& w = *s->window;
    w.OutputEdit()->setText(out.path());
    AddDisc(w, disc_.path());
    JobList& jobs = w.Jobs();
    const int length = jobs.Record(0)->dvd.Duration;

    // The cutter must open 10 px right of and 80 px below the main window, list the one title, and
    // show the row's whole span: begin at zero and end at the row's time.
    emit w.Button("bt_cut")->Clicked();
    CutterWindow* cutter = w.Cutter();
    QVERIFY(cutter->isVisible());
    QCOMPARE(w.state.CutterOpen, true);
    QCOMPARE(cutter->pos(), w.pos() + QPoint(10, 80));
    QCOMPARE(cutter->List()->topLevelItemCount(), 1);
    QCOMPARE(cutter->List()->currentItem()->text(0), QString("Title_01"));
    QCOMPARE(SkinText(w, "cut_begin_time", true), QString("00:00:00"));
    QCOMPARE(SkinText(w, "cut_end_time", true), jobs.Text(0, JobList::kTime));

    // Play in the cutter holds the window thread until it ends, so the
    // marks are set from a timer meanwhile.
    Script script(CutMarkSteps(w, length));
    w.OnSkinClick("play");
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 20000);
    QVERIFY(!w.state.Previewing);
    QVERIFY(!cutter->isVisible());
    QVERIFY(!w.state.CutterOpen);

    // With marks at 8 s and 15 s, the title's sectors must lie strictly inside the disc row's
    // sectors, in order. The time text becomes 15 − 8 = 7 s, and the size column must equal the
    // window's fresh estimate for the row.
    const JobRow* record = jobs.Record(0);
    QCOMPARE(record->dvd.BeginSecond, 8);
    QCOMPARE(record->dvd.EndSecond, 15);
    QVERIFY(record->titleRef.BeginSector > record->dvd.BeginSector);
    QVERIFY(record->titleRef.EndSector > record->titleRef.BeginSector);
    QVERIFY(record->titleRef.EndSector < record->dvd.EndSector);
    QCOMPARE(jobs.Text(0, JobList::kTime), QString("00:00:07"));
    QCOMPARE(jobs.Text(0, JobList::kOutputSize), w.RowEstimate(0));

    CheckConvertedCut(w, out);
}

void CutterTest::aFileRowIsCutToThePicture() {
    // A file whose top-left quarter tells the second, as the clock disc's does, with a key
    // picture every 3 s: the marks at 8 s and 15 s fall between key pictures.
    QTemporaryDir media, out;
    const QString clock = media.filePath("clock.mp4");
    QProcess make;
    // A 320x240 grey box with luma 20 + 5·floor(T) is laid over the top-left of a 640x480 picture,
    // so that quarter reads as the second. -g 75 at 25 fps puts a key picture every 75 / 25 = 3 s.
    make.start("ffmpeg", {"-v",
                          "error",
                          "-f",
                          "lavfi",
                          "-i",
                          "testsrc2=size=640x480:rate=25:duration=20",
                          "-f",
                          "lavfi",
                          "-i",
                          "color=c=gray:size=320x240:rate=25:duration=20,format=yuv420p,"
                          "geq=lum='20+5*floor(T)':cb=128:cr=128",
                          "-f",
                          "lavfi",
                          "-i",
                          "sine=frequency=440:sample_rate=48000:duration=20",
                          "-filter_complex",
                          "[0][1]overlay=0:0:format=auto,format=yuv420p[v]",
                          "-map",
                          "[v]",
                          "-map",
                          "2:a",
                          "-c:v",
                          "mpeg4",
                          "-q:v",
                          "3",
                          "-g",
                          "75",
                          "-c:a",
                          "aac",
                          clock});
    // Encoding 20 s of video is given up to two minutes, and any nonzero exit fails the test.
    QVERIFY(make.waitForFinished(120000) && make.exitCode() == 0);
    // The plain edition is used because file rows, unlike disc rows, keep their cut in fileCut.
    auto s = StartWindow(folder_, "video-converter", true);
    QVERIFY(s->started);
    MainWindow& w = *s->window;
    w.OutputEdit()->setText(out.path());
    s->prompts.filesToChoose = {clock};
    w.Adder().AddFiles();
    QVERIFY(WaitForAdding(w));
    JobList& jobs = w.Jobs();
    QCOMPARE(jobs.RowCount(), 1);

    emit w.Button("bt_cut")->Clicked();
    QVERIFY(w.Cutter()->isVisible());
    // Before any mark, the end shows the file's full 20 s.
    QCOMPARE(SkinText(w, "cut_end_time", true), QString("00:00:20"));
    Script script(CutMarkSteps(w, 20));
    w.OnSkinClick("play");
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 20000);
    const JobRow* record = jobs.Record(0);
    // The same steps as the disc test land on 8 s and 15 s, here as the file row's cut, while the
    // source keeps its full duration.
    QCOMPARE(record->fileCut.begin, 8);
    QCOMPARE(record->fileCut.end, 15);
    QCOMPARE(jobs.Text(0, JobList::kTime), QString("00:00:07"));
    // The preview still plays the whole file.
    QCOMPARE(record->source.DurationText, QString("00:00:20"));

    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 300000);
    QCOMPARE(jobs.Text(0, JobList::kStatus), QString("Finish"));
    const QString output = out.filePath("clock" + w.Profile().OutputExtension());
    const double duration = MediaDuration(output);
    // A file cut is held to 0.2 s of the 7 s span, tighter than the 1 s that CheckConvertedCut
    // allows disc cuts.
    QVERIFY2(qAbs(duration - 7) <= 0.2, qPrintable(QString::number(duration)));
    // Exact to the picture: the first one is the source's at 8 s, though the key picture
    // before it is at 6 s.
    QCOMPARE(FirstSecondOf(output), 8);
}

void CutterTest::marksThatMakeNoSenseAreRefused() {
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    AddDisc(w, disc_.path());
    const MessageCatalogue catalogue(folder_.File("language.info"));
    // A copy of the row taken before any mark, so refused marks can be shown to leave it
    // unchanged.
    const JobRow before = *w.Jobs().Record(0);

    // No cutter while a preview or a conversion runs.
    emit w.Button("bt_play")->Clicked();
    emit w.Button("bt_cut")->Clicked();
    QCOMPARE(s->prompts.shown.last(), "warning: " + catalogue.Line(27));
    w.OnSkinClick("stop");
    // Converting is set by hand so that no real conversion is needed; it is cleared before the
    // cutter is opened for the rest of the test.
    w.state.Converting = true;
    w.OnSkinClick("cutter");
    QCOMPARE(s->prompts.shown.last(), "warning: " + catalogue.Line(26));
    w.state.Converting = false;

    emit w.Button("bt_cut")->Clicked();
    QVERIFY(w.Cutter()->isVisible());
    // Without a preview there is no picture to mark.
    w.OnSkinClick("begin");
    QVERIFY(SkinText(w, "cuthint", true).startsWith("Play the title first"));
    const int length = before.dvd.Duration;
    Script script({
        [&] { return w.Preview()->ClockRunning(); },
        [&] {
            // A drag to 3 s is followed by the shown time reading 00:00:04, so the end mark lands
            // at 4 s.
            DragBarTo(w, "cut_play_bar", 3, length);
            return true;
        },
        [&] { return SkinText(w, "cut_play_time", true) == "00:00:04"; },
        [&] {
            w.OnSkinClick("end");  // end at 4 s
            DragBarTo(w, "cut_play_bar", 9, length);
            return true;
        },
        [&] { return SkinText(w, "cut_play_time", true) == "00:00:10"; },
        [&] {
            // A start after the end is refused and leaves the marks.
            w.OnSkinClick("begin");
            w.OnSkinClick("cutclose");
            return true;
        },
    });
    w.OnSkinClick("play");
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 20000);
    // The refused begin at 10 s leaves both the begin second and the begin sector as they were,
    // while the end at 4 s stays and sets the time text.
    QVERIFY(SkinText(w, "cuthint", true).startsWith("The start must come before the end"));
    const JobRow* after = w.Jobs().Record(0);
    QCOMPARE(after->dvd.BeginSecond, before.dvd.BeginSecond);
    QCOMPARE(after->titleRef.BeginSector, before.titleRef.BeginSector);
    QCOMPARE(after->dvd.EndSecond, 4);
    QCOMPARE(w.Jobs().Text(0, JobList::kTime), QString("00:00:04"));
}

// Three clicks on one title make Title_01.bmp, Title_01_1.bmp and Title_01_2.bmp. Each is checked
// as a real 768x576 picture whose opposite corners differ.
void CutterTest::snapshotsNeverOverwrite() {
    QTemporaryDir out;
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    AddDisc(w, disc_.path());
    // A nested folder that does not exist yet, so the snapshot must create it.
    const QString folder = out.filePath("shots/of/today");
    w.OutputEdit()->setText(folder);
    emit w.Button("bt_play")->Clicked();
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->ClockRunning(), 1000);
    QVERIFY(w.Button("bt_images")->isEnabled());
    for (int i = 0; i < 3; ++i)
        emit w.Button("bt_images")->Clicked();
    for (const QString name : {"Title_01.bmp", "Title_01_1.bmp", "Title_01_2.bmp"}) {
        const QImage shot(QDir(folder).filePath(name));
        QVERIFY2(!shot.isNull(), qPrintable(name));
        QCOMPARE(shot.size(), QSize(768, 576));
        QVERIFY(shot.pixel(10, 10) != shot.pixel(shot.width() - 10, shot.height() - 10));
    }
    // An older picture of that name stays as it was.
    QFile::remove(QDir(folder).filePath("Title_01_1.bmp"));
    QFile keep(QDir(folder).filePath("Title_01_1.bmp"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("not a picture");
    keep.close();
    emit w.Button("bt_images")->Clicked();
    // With _1 and _2 both taken, the next snapshot goes to _3, and the hand-written _1 keeps its
    // bytes.
    QVERIFY(QFile::exists(QDir(folder).filePath("Title_01_3.bmp")));
    QVERIFY(keep.open(QIODevice::ReadOnly));
    QCOMPARE(keep.readAll(), QByteArray("not a picture"));
    QVERIFY(s->prompts.shown.isEmpty());

    // A folder that cannot be made is said, not silently lost.
    QFile blocker(out.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.OutputEdit()->setText(out.filePath("file/sub"));
    emit w.Button("bt_images")->Clicked();
    // Exactly one prompt appears, since the earlier snapshots raised none. It names the wanted
    // folder with a trailing slash and the plain file that blocks it.
    QCOMPARE(s->prompts.shown.size(), 1);
    QVERIFY2(s->prompts.shown.last().startsWith(
                 "info: The output folder " + out.filePath("file/sub") +
                 "/ cannot be made: " + out.filePath("file") + " is a file."),
             qPrintable(s->prompts.shown.last()));
    w.OnSkinClick("stop");

    // A chapter's snapshot carries no leading blanks.
    w.OutputEdit()->setText(folder);
    // The chapter rows that "chapter" adds put Chapter_02 at row 2 with two leading blanks, but
    // its snapshot file name carries none.
    w.OnSkinClick("chapter");
    QCOMPARE(w.Jobs().Text(2, JobList::kTitle), QString("  Chapter_02"));
    w.Jobs().SelectOnly(2);
    emit w.Button("bt_play")->Clicked();
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->ClockRunning(), 1000);
    emit w.Button("bt_images")->Clicked();
    QVERIFY(QFile::exists(QDir(folder).filePath("Chapter_02.bmp")));
    w.OnSkinClick("stop");
}

// Shared by the disc tests: it converts row 0 and allows 1 s of slack on both the duration and the
// first picture's second.
void CutterTest::CheckConvertedCut(MainWindow& w, const QTemporaryDir& out) {
    const JobRow* record = w.Jobs().Record(0);
    const int begin = record->dvd.BeginSecond;
    const int end = record->dvd.EndSecond;
    QVERIFY2(end > begin, qPrintable(QString("%1 to %2").arg(begin).arg(end)));
    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 300000);
    QCOMPARE(w.Jobs().Text(0, JobList::kStatus), QString("Finish"));
    // The output is named after the title plus the profile's extension, inside the folder the test
    // set.
    const QString output = out.filePath("Title_01" + w.Profile().OutputExtension());
    const double duration = MediaDuration(output);
    QVERIFY2(qAbs(duration - (end - begin)) <= 1.0,
             qPrintable(QString("%1 s for %2 to %3").arg(duration).arg(begin).arg(end)));
    const int first = FirstSecondOf(output);
    QVERIFY2(qAbs(first - begin) <= 1,
             qPrintable(QString("first picture %1, begin %2").arg(first).arg(begin)));
}

// The jump forward is followed by a wait until preview seconds reach 32. Then the preview is
// paused and stepped back 30 s, so the begin mark is set on a paused picture near the start.
void CutterTest::stepsWhilePausedThenMarksConvertWhatWasShown() {
    QTemporaryDir out;
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    w.OutputEdit()->setText(out.path());
    AddDisc(w, disc_.path());
    emit w.Button("bt_cut")->Clicked();
    PreviewPlayer& player = *w.Preview();
    Script script({
        [&] { return player.PictureOnScreen(); },
        [&] {
            w.OnSkinClick("qian");  // to 00:00:30
            return true;
        },
        [&] { return player.PictureOnScreen() && player.PreviewSeconds() >= 32; },
        [&] {
            w.OnSkinClick("pause");
            w.OnSkinClick("hou");  // back 30 seconds, still paused
            return true;
        },
        [&] { return player.PictureOnScreen(); },
        [&] {
            w.OnSkinClick("begin");
            w.OnSkinClick("play");  // resumes
            return true;
        },
        [&] { return player.PreviewSeconds() >= w.Jobs().Record(0)->dvd.BeginSecond + 3; },
        [&] {
            w.OnSkinClick("end");
            w.OnSkinClick("cutclose");
            return true;
        },
    });
    w.OnSkinClick("play");
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 20000);
    // A begin of at most 4 s shows that the mark took the picture shown after stepping back, not
    // the 30 s point.
    QVERIFY(w.Jobs().Record(0)->dvd.BeginSecond <= 4);
    CheckConvertedCut(w, out);
}

// The bar is dragged to 20 s while paused, and the begin must equal exactly 20 s, the picture
// shown after that drag.
void CutterTest::dragWhilePausedThenMarksConvertWhatWasShown() {
    QTemporaryDir out;
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    w.OutputEdit()->setText(out.path());
    AddDisc(w, disc_.path());
    const int length = w.Jobs().Record(0)->dvd.Duration;
    emit w.Button("bt_cut")->Clicked();
    PreviewPlayer& player = *w.Preview();
    Script script({
        [&] { return player.PictureOnScreen(); },
        [&] {
            w.OnSkinClick("pause");
            DragBarTo(w, "cut_play_bar", 20, length);
            return true;
        },
        [&] { return player.PictureOnScreen(); },
        [&] {
            w.OnSkinClick("begin");
            w.OnSkinClick("play");
            return true;
        },
        [&] { return player.PreviewSeconds() >= 23; },
        [&] {
            w.OnSkinClick("end");
            w.OnSkinClick("cutclose");
            return true;
        },
    });
    w.OnSkinClick("play");
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 20000);
    QCOMPARE(w.Jobs().Record(0)->dvd.BeginSecond, 20);
    CheckConvertedCut(w, out);
}

// The first "begin" comes before any picture and must be refused with a hint. A later begin
// against a forced end sector must be refused too, and neither may move the begin.
void CutterTest::marksWaitForThePictureAndKeepTheSectorsInOrder() {
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    AddDisc(w, disc_.path());
    emit w.Button("bt_cut")->Clicked();
    JobRow* record = w.Jobs().Record(0);
    const JobRow before = *record;
    PreviewPlayer& player = *w.Preview();
    bool earlyRefused = false;
    // Posted before the cutter's play begins, so it runs before any picture is shown.
    QTimer::singleShot(0, &w, [&] {
        // earlyRefused stays true only if the window was previewing with no picture yet, the
        // sector stayed put, and the hint asks to wait.
        earlyRefused = w.state.Previewing && !player.PictureOnScreen();
        w.OnSkinClick("begin");
        earlyRefused = earlyRefused &&
                       record->titleRef.BeginSector == before.titleRef.BeginSector &&
                       SkinText(w, "cuthint", true).startsWith("Wait for the picture");
    });
    Script script({
        [&] { return player.PictureOnScreen() && player.PreviewSeconds() >= 2; },
        [&] {
            // An end mark that lies before this picture on the disc, though
            // not in time: the start would come after it.
            record->titleRef.EndSector = before.dvd.BeginSector + 1;
            w.OnSkinClick("begin");
            w.OnSkinClick("cutclose");
            return true;
        },
    });
    w.OnSkinClick("play");
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 20000);
    QVERIFY(earlyRefused);
    QVERIFY(SkinText(w, "cuthint", true).startsWith("The start must come before the end"));
    // Both refusals together leave the begin sector and the begin second exactly as they were.
    QCOMPARE(record->titleRef.BeginSector, before.titleRef.BeginSector);
    QCOMPARE(record->dvd.BeginSecond, before.dvd.BeginSecond);
}

// QTEST_MAIN supplies the application object and runs every private slot as a test.
QTEST_MAIN(CutterTest)
#include "cutter_test.moc"
