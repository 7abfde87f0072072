// Sequences the random sessions found faults with, cut down to what still failed, each
// replayed as found: the fault must stay mended.
#include <QtTest>

#include "convert/at_once.h"
#include "tests/gui/session/session_driver.h"
#include "tests/gui/session/session_world.h"
#include "tests/gui/support/test_program_folder.h"

class SessionRegressionsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(folder_.IsValid());
        QVERIFY2(world_.Make(), qPrintable(world_.Problem()));
    }

    void sequence_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<QString>("actions");
        // A folder without a disc chosen in Add DVD while the list had files: the list was
        // cleared, but Convert stayed enabled while the folder was read.
        QTest::newRow("commands follow a list cleared by Add DVD")
            << "video-converter" << kAtOnceAuto
            << "AddFiles:11930@476 AddDvd:16074@570 StopRun:29971@0";
        // Converting the list a second time: each row said "Finish" and named the new
        // job's output, not yet written, until the job's first progress line.
        QTest::newRow("a row converted again stands for its new job")
            << "video-converter" << 2
            << "AddFiles:52085@388 AddIfo:1299@1402 Convert:35211@1081 Menu:59593@846 "
               "PauseRun:62656@0";
        // Held moments, each a few hundred milliseconds in a real session. An output check
        // held while the run is stopped and started again.
        QTest::newRow("a late output check meets Stop and a new run")
            << "video-converter" << 1
            << "AddFiles:1@0 Convert:0@300 Hold:3201@0 Wait:1500@0 StopRun:0@0 Convert:0@100 "
               "Wait:2400@0 Wait:2400@0";
        // Encoders held near the end of their jobs while the run pauses, goes on and stops.
        QTest::newRow("a job's end held under Pause and Stop")
            << "video-converter" << 2
            << "AddFiles:3@0 Convert:0@200 Hold:3000@0 Wait:1500@0 PauseRun:0@0 PauseRun:0@300 "
               "StopRun:0@300 Wait:2000@0";
        // Later starts' files given to a window busy for less, then for more, than the
        // sender waits: taken once, then taken back and never added.
        QTest::newRow("a hand-over to a busy window is kept or taken back")
            << "video-converter" << 1 << "Hold:2000@0 Wait:1500@0 Hold:3602@0 Wait:2000@0";
        // A disc folder listed, then Play at once: the disc's title sets were read on the
        // window thread, which did not answer for 2.4 s under the address sanitizer.
        QTest::newRow("the window answers while a disc is read")
            << "dvd-video-converter" << 2 << "AddFolder:20545@389 Play:57940@158";
        // Files added (ticked) and converted into an output folder that is a file: every row
        // failed with "Not a directory"; the start is refused with the reason instead.
        QTest::newRow("an output folder that is a file refuses the start")
            << "video-converter" << 0
            << "TypeOutput:26353@526 AddFiles:21355@1251 AddFiles:39543@1343 "
               "TitleChapter:64515@858 Convert:57899@182";
    }

    void sequence() {
        QFETCH(QString, edition);
        QFETCH(int, atOnce);
        QFETCH(QString, actions);
        SessionSetup setup;
        setup.edition = edition;
        setup.atOnce = atOnce;
        const std::optional<SessionActions> list = ActionsFromText(actions);
        QVERIFY(list);
        const SessionResult r = RunSession(folder_, world_, setup, *list);
        QVERIFY2(!r.failed, qPrintable(r.problem + " | " + r.log.join(" | ")));
    }

  private:
    TestProgramFolder folder_;
    SessionWorld world_;
};

QTEST_MAIN(SessionRegressionsTest)
#include "session_regressions_test.moc"
