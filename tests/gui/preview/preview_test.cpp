/*
 * Drives the real main window through preview scenarios on a generated clock disc and two small
 * media files: play and stop, pause and resume, seeking with the play bar, preview and conversion
 * refusing each other, and file rows. Each test starts its own window session from the shared
 * program folder, adds a source, then clicks skin buttons or areas. It then checks the window
 * state, the preview player's clock and sector, the shown time text, and pictures captured and
 * read with SecondShown. initTestCase must run first, because every test reads the disc and media
 * folders it fills.
 */
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "app/message_catalogue.h"
#include "preview/preview_player.h"
#include "skin/image_button.h"
#include "sources/clock.h"
#include "sources/job_list.h"
#include "tests/gui/preview/preview_fixture.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

// Hands the session back only when its window started, otherwise null, so a caller can QVERIFY the
// result before using the window.
std::unique_ptr<WindowSession> Start(const TestProgramFolder& folder,
                                     const QString& edition = "dvd-video-converter") {
    auto s = StartWindow(folder, edition, true);
    return s->started ? std::move(s) : nullptr;
}

// True when every sampled pixel, every fourth column of every fourth row, equals the top-left one;
// the tests use it to tell a blank panel from one showing a picture. A picture whose differences
// all fall between sampled points also counts as uniform.
bool Uniform(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

}  // namespace

// QtTest runs the private slots as test functions in declaration order, with initTestCase first.
class PreviewTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void playShowsTheTitleAndKeepsTime();
    void pauseHoldsTheClockAndTellsTheList();
    void seekShowsTheAskedSecondAndTheEndStops();
    void previewAndConversionRefuseEachOther();
    void fileRowsPlayToo();
    void soundOnlyRowEndsThePreviewAndSaysWhy();
    void stopRightAfterPlayIsNeverLost();
    void seekToTheLastSecondWhilePausedKeepsPlaying();
    void clockKeepsToThePictureThroughPauses();

  private:
    // Program folder every window session starts from; its validity is checked in initTestCase.
    TestProgramFolder folder_;
    // Holds the clock disc made once for all DVD tests; the folder is removed when the test object
    // goes.
    QTemporaryDir disc_;
    // Holds clip.avi and audio.mp3 for the file-row tests.
    QTemporaryDir media_;
};

void PreviewTest::initTestCase() {
    QVERIFY(folder_.IsValid());
    QVERIFY(MakeClockDisc(disc_.path()));
    // fileRowsPlayToo relies on clip.avi playing out within its eight-second wait.
    QVERIFY(MakeMediaFixtures(media_.path(), {"clip.avi", "audio.mp3"}, 4));
}

void PreviewTest::playShowsTheTitleAndKeepsTime() {
    auto s = Start(folder_);
    QVERIFY(s);
    MainWindow& w = *s->window;
    AddDisc(w, disc_.path());
    QCOMPARE(w.Jobs().RowCount(), 1);
    QVERIFY(w.Button("bt_play")->isEnabled());

    // Clicked is emitted directly rather than sent as a mouse click, and the state is checked
    // right after, so the window must update Previewing and both buttons inside its Clicked
    // handler.
    emit w.Button("bt_play")->Clicked();
    QVERIFY(w.state.Previewing);
    QVERIFY(!w.Button("bt_play")->isEnabled());
    QVERIFY(w.Button("bt_playstop")->isEnabled());
    // The library says it plays within a second.
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->ClockRunning(), 1000);
    const int32_t firstSector = w.Preview()->CurrentSector();
    QVERIFY(firstSector >= 0);
    // After about three seconds of play the shown time must lie between 00:00:02 and 00:00:04;
    // comparing the zero-padded texts as strings orders them the same way as the times.
    QTest::qWait(3000);
    const QString shown = SkinText(w, "play_time");
    QVERIFY2(shown >= "00:00:02" && shown <= "00:00:04", qPrintable(shown));
    // The sector must have moved past the first one read, and the panel must show a real picture
    // rather than one flat colour.
    QVERIFY(w.Preview()->CurrentSector() > firstSector);
    QVERIFY(!Uniform(w.PreviewPanel()->grab().toImage()));

    // Times the whole stop: the state must change at once, the worker must leave play within 200
    // ms, and everything together must take under 250 ms.
    QElapsedTimer stop;
    stop.start();
    emit w.Button("bt_playstop")->Clicked();
    QVERIFY(!w.state.Previewing);
    QTRY_VERIFY_WITH_TIMEOUT(!w.Preview()->WorkerPlaying(), 200);
    QVERIFY2(stop.elapsed() < 250, qPrintable(QString::number(stop.elapsed())));
    // Stopping resets the shown time to zero and enables Play again.
    QCOMPARE(SkinText(w, "play_time"), QString("00:00:00"));
    QVERIFY(w.Button("bt_play")->isEnabled());
}

void PreviewTest::pauseHoldsTheClockAndTellsTheList() {
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    AddDisc(w, disc_.path());
    emit w.Button("bt_play")->Clicked();
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->ClockRunning(), 1000);
    // Waits for at least one shown second, so the held value is past 00:00:00 and the later check
    // that time has moved past it means something.
    QTRY_VERIFY_WITH_TIMEOUT(SkinText(w, "play_time") >= "00:00:01", 3000);

    // The pause area toggles: the first click pauses, the second resumes, and the row's status
    // text follows as Pause and then Play.
    w.OnSkinClick("pause");
    QCOMPARE(w.Jobs().Text(0, JobList::kStatus), QString("Pause"));
    const QString held = SkinText(w, "play_time");
    // A clock still running would move the shown time by at least two seconds during this wait.
    QTest::qWait(2200);
    QCOMPARE(SkinText(w, "play_time"), held);

    w.OnSkinClick("pause");
    QCOMPARE(w.Jobs().Text(0, JobList::kStatus), QString("Play"));
    QTRY_VERIFY_WITH_TIMEOUT(SkinText(w, "play_time") > held, 2500);

    // A new preview after stopping a paused one starts playing, and the
    // row gets its status back.
    w.OnSkinClick("pause");
    // Stopping from the paused state must set the row back to Ready and clear PreviewPaused, so
    // the following Play starts playing rather than paused.
    w.OnSkinClick("stop");
    QCOMPARE(w.Jobs().Text(0, JobList::kStatus), QString("Ready"));
    emit w.Button("bt_play")->Clicked();
    QVERIFY(!w.state.PreviewPaused);
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->ClockRunning(), 1000);
    w.OnSkinClick("stop");
}

void PreviewTest::seekShowsTheAskedSecondAndTheEndStops() {
    // Snapshot files of this test go here and are removed with it.
    QTemporaryDir pictures;
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    AddDisc(w, disc_.path());
    const int length = w.Jobs().Record(0)->dvd.Duration;
    // The seeks below go to second 10 and to two seconds before the end, so the title must be at
    // least this long.
    QVERIFY(length >= 23);
    emit w.Button("bt_play")->Clicked();
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->ClockRunning(), 1000);

    DragBarTo(w, "play_bar", 10, length);
    // Letting go of the bar stops the clock at once; it runs again only when the new place is
    // shown.
    QVERIFY(!w.Preview()->ClockRunning());
    // The display resumes once the library shows the new place.
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->ClockRunning(), 1000);
    const QString shot = pictures.filePath("seek.bmp");
    // CatchPicture saves the frame on screen, and SecondShown reads its second from the grey; a
    // difference of one second from the asked 10 is allowed.
    QVERIFY(w.Preview()->CatchPicture(shot));
    const int second = SecondShown(QImage(shot));
    QVERIFY2(qAbs(second - 10) <= 1, qPrintable(QString::number(second)));

    // Forward from the last 30 seconds does nothing; back with less than
    // 31 seconds shown neither.
    const int32_t before = w.Preview()->PreviewSeconds();
    emit w.Button("bt_next")->Clicked();
    emit w.Button("bt_back")->Clicked();
    QVERIFY(w.Preview()->ClockRunning());
    // A Back that acted would have made PreviewSeconds smaller than before, so it may only have
    // stayed or grown.
    QVERIFY(w.Preview()->PreviewSeconds() >= before);

    // Near the end: the range runs out and the preview stops by itself.
    DragBarTo(w, "play_bar", length - 2, length);
    // Six seconds leave room for the last two seconds to play out and the preview to end by
    // itself; the worker must then finish as well.
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Previewing, 6000);
    QTRY_VERIFY_WITH_TIMEOUT(!w.Preview()->WorkerPlaying(), 2000);
}

void PreviewTest::previewAndConversionRefuseEachOther() {
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    AddDisc(w, disc_.path());
    // The expected warnings come from the same language file the window reads its texts from.
    const MessageCatalogue catalogue(folder_.File("language.info"));

    emit w.Button("bt_play")->Clicked();
    QVERIFY(w.state.Previewing);
    // While previewing, adding a DVD and clearing the list must both be refused with the same
    // warning; WaitForAdding lets any adding settle before the last prompt is read.
    w.OnSkinClick("dvdopen");
    WaitForAdding(w);
    QCOMPARE(s->prompts.shown.last(), "warning: " + catalogue.Line(27));
    w.OnSkinClick("clear");
    QCOMPARE(s->prompts.shown.last(), "warning: " + catalogue.Line(27));
    w.OnSkinClick("stop");

    // Converting is set by hand instead of running a conversion; Play must then warn with the
    // other line and not start a preview, and the flag is cleared afterwards.
    w.state.Converting = true;
    w.OnSkinClick("play");
    QCOMPARE(s->prompts.shown.last(), "warning: " + catalogue.Line(26));
    QVERIFY(!w.state.Previewing);
    w.state.Converting = false;
}

void PreviewTest::fileRowsPlayToo() {
    auto s = Start(folder_, "video-converter");
    MainWindow& w = *s->window;
    s->prompts.filesToChoose = {media_.filePath("clip.avi")};
    w.OnSkinClick("openfiles");
    WaitForAdding(w);
    QCOMPARE(w.Jobs().RowCount(), 1);
    // With no row selected, Play has to choose a row by itself; with a single row it must select
    // row 0.
    w.Jobs().View()->clearSelection();
    // With nothing selected, Play takes the longest row.
    emit w.Button("bt_play")->Clicked();
    QCOMPARE(w.Jobs().FirstSelectedRow(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->ClockRunning(), 1000);
    QVERIFY(w.Preview()->CurrentSector() >= 0);
    QVERIFY(!Uniform(w.PreviewPanel()->grab().toImage()));
    // The four-second file plays out and the preview ends.
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Previewing, 8000);
}

void PreviewTest::soundOnlyRowEndsThePreviewAndSaysWhy() {
    auto s = Start(folder_, "video-converter");
    MainWindow& w = *s->window;
    s->prompts.filesToChoose = {media_.filePath("audio.mp3")};
    w.OnSkinClick("openfiles");
    WaitForAdding(w);
    QCOMPARE(w.Jobs().RowCount(), 1);
    w.Jobs().SelectOnly(0);
    emit w.Button("bt_play")->Clicked();
    // Nothing to show: the window is back to itself at once, and says why.
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Previewing, 2000);
    QCOMPARE(SkinText(w, "hint"), QString("This file has no picture to preview."));
    QVERIFY(w.Button("bt_play")->isEnabled());
    QVERIFY(!w.Button("bt_playstop")->isEnabled());
    // Removing the row raises no prompt, and shown stays empty for the whole test, so the missing
    // picture was reported only in the hint.
    w.OnSkinClick("remove");
    QCOMPARE(w.Jobs().RowCount(), 0);
    QVERIFY(s->prompts.shown.isEmpty());
}

void PreviewTest::stopRightAfterPlayIsNeverLost() {
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    AddDisc(w, disc_.path());
    // Fifty quick Play and Stop pairs: each Play must return within a second, state must flip at
    // once, and the worker must stop playing within three seconds of each Stop.
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer play;
        play.start();
        emit w.Button("bt_play")->Clicked();
        // Play never waits for the reader; the bound is loose for loaded and sanitizer runs.
        QVERIFY2(play.elapsed() < 1000,
                 qPrintable(QString("Play %1 took %2 ms").arg(i).arg(play.elapsed())));
        QVERIFY(w.state.Previewing);
        emit w.Button("bt_playstop")->Clicked();
        QVERIFY(!w.state.Previewing);
        // The library's Play returns: nothing goes on playing, heard or not.
        QTRY_VERIFY2_WITH_TIMEOUT(!w.Preview()->WorkerPlaying(), qPrintable(QString::number(i)),
                                  3000);
    }
    // After the loop nothing is left paused, and a last Play must still bring a picture to the
    // screen.
    QVERIFY(!w.state.PreviewPaused);
    emit w.Button("bt_play")->Clicked();
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->PictureOnScreen(), 1000);
    QElapsedTimer close;
    close.start();
    // Resetting the pointer destroys the window while a preview shows, inside the timing, and that
    // must take under a second.
    s->window.reset();
    QVERIFY2(close.elapsed() < 1000, qPrintable(QString::number(close.elapsed())));
}

void PreviewTest::seekToTheLastSecondWhilePausedKeepsPlaying() {
    QTemporaryDir pictures;
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    AddDisc(w, disc_.path());
    const int length = w.Jobs().Record(0)->dvd.Duration;
    emit w.Button("bt_play")->Clicked();
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->PictureOnScreen(), 1000);
    // The pause area pauses the preview once a picture is on screen, before the bar is dragged.
    w.OnSkinClick("pause");

    // A bar let go while paused goes there and shows that picture.
    DragBarTo(w, "play_bar", length - 1, length);
    // The shown time must equal the last second exactly, with no tolerance, and so must the second
    // read from the captured picture.
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->PictureOnScreen(), 1000);
    QCOMPARE(SkinText(w, "play_time"), FormatClock(length - 1));
    const QString shot = pictures.filePath("last.bmp");
    QVERIFY(w.Preview()->CatchPicture(shot));
    QCOMPARE(SecondShown(QImage(shot)), length - 1);
    // A second later the preview is still on: pausing at the last second holds it there.
    QTest::qWait(1000);
    QVERIFY(w.state.Previewing);

    // Resuming plays out the last second: the clock must run within 500 ms, the preview must still
    // be on 300 ms later, and it must then end within three seconds.
    w.OnSkinClick("pause");
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->ClockRunning(), 500);
    QTest::qWait(300);
    QVERIFY(w.state.Previewing);
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Previewing, 3000);
}

void PreviewTest::clockKeepsToThePictureThroughPauses() {
    QTemporaryDir pictures;
    auto s = Start(folder_);
    MainWindow& w = *s->window;
    AddDisc(w, disc_.path());
    emit w.Button("bt_play")->Clicked();
    QTRY_VERIFY_WITH_TIMEOUT(w.Preview()->PictureOnScreen(), 1000);
    // Ten rounds of half a second playing and half a second paused; at each pause the second in
    // the captured picture and the shown clock may differ by at most one.
    for (int i = 0; i < 10; ++i) {
        QTest::qWait(500);
        w.OnSkinClick("pause");
        QTest::qWait(500);
        const QString shot = pictures.filePath(QString("%1.bmp").arg(i));
        QVERIFY(w.Preview()->CatchPicture(shot));
        const int shown = SecondShown(QImage(shot));
        // ParseClock reads the shown time text back into seconds, narrowed to int for the
        // comparison.
        const int clock = static_cast<int>(ParseClock(SkinText(w, "play_time")));
        QVERIFY2(
            qAbs(shown - clock) <= 1,
            qPrintable(QString("pause %1: picture %2, clock %3").arg(i).arg(shown).arg(clock)));
        w.OnSkinClick("pause");
    }
    w.OnSkinClick("stop");
}

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
