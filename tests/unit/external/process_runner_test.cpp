/*
 * Checks two parts of the external-process layer: ConsoleLineAssembler, which turns raw console
 * bytes into lines while honouring carriage return, backspace, tab and control bytes, and
 * ProcessRunner, which starts a child, emits Line for its output and Ended when it finishes. The
 * runner tests need a Qt event loop, so the fixture creates one QCoreApplication for the whole
 * suite. Each test then spins the loop through RunToEnd or through processEvents polling with a
 * time limit. Pause, Continue and Stop run against real shell children, including that the kill
 * following a Stop does not reach a process started right after it.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "external/console_lines.h"
#include "external/process_runner.h"

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

TEST(ConsoleLines, CarriageReturnOverwritesAndLineFeedHandsOver) {
    ConsoleLineAssembler a;
    // A carriage return moves the write position to the line start, so the nine characters of
    // "time=2.00" overwrite the nine of "time=1.00" and the rest of the old text stays.
    EXPECT_EQ(a.Feed("time=1.00 bitrate=9\rtime=2.00"),
              (QStringList{"time=2.00 bitrate=9"}));  // the unfinished line after a read
    // The blank and the "b" land on positions 9 and 10, which already hold the same characters, so
    // the line finished by LF is unchanged.
    EXPECT_EQ(a.Feed(" b\n"), (QStringList{"time=2.00 bitrate=9"}));
    // After a line feed the next bytes start a fresh line, and the finished one is not reported
    // again.
    EXPECT_EQ(a.Feed("next"), QStringList{"next"});
    // The first LF finishes "next" and the second finishes an empty line, so an empty string
    // counts as a real line.
    EXPECT_EQ(a.Feed("\n\n"), (QStringList{"next", ""}));
}

TEST(ConsoleLines, TabsBackspacesAndControlCharacters) {
    ConsoleLineAssembler a;
    EXPECT_EQ(a.Feed("a\tb\n"), QStringList{"a        b"});
    // Each backspace moves the cursor back one place without erasing, so "X" overwrites "b" and
    // the "c" remains.
    EXPECT_EQ(a.Feed("abc\b\bX\n"), QStringList{"aXc"});
    // The explicit length keeps the NUL byte in the input; NUL and BEL each come out as a blank.
    EXPECT_EQ(a.Feed(QByteArray("a\0b\ac\n", 6)), QStringList{"a b c"});
    EXPECT_EQ(a.Feed("\b\bz\n"), QStringList{"z"});  // no step back before the start
}

TEST(ConsoleLines, SplitCharactersAndEndlessLines) {
    ConsoleLineAssembler a;
    const QByteArray e = "\xc3\xa9";
    // Only the first byte of the two-byte sequence arrives, so the partial character is held back
    // instead of showing in the unfinished line.
    EXPECT_EQ(a.Feed("caf" + e.left(1)), QStringList{"caf"});
    // The second byte completes the held sequence, which then decodes as one character at the end
    // of the line.
    EXPECT_EQ(a.Feed(e.mid(1) + "\n"), QStringList{QString::fromUtf8("caf\xc3\xa9")});
    ConsoleLineAssembler b;
    // A 200 KiB run with no line end: the reported line never grows past kMaxLineLength.
    const QStringList lines = b.Feed(QByteArray(200 * 1024, 'x'));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].size(), ConsoleLineAssembler::kMaxLineLength);
}

namespace {

// Holds what RunToEnd saw; ended stays false if the time limit ran out first.
struct Ending {
    bool ended = false;
    int code = 0;
    bool normal = false;
    bool started = false;
};

// Runs a local event loop until Ended fires or timeoutMs passes, then returns the signal's
// arguments. The loop is the connection's context, so the connection is dropped when the loop is
// destroyed, and a later Ended from the same runner cannot write into this stack frame.
Ending RunToEnd(ProcessRunner& runner, int timeoutMs = 10000) {
    Ending e;
    QEventLoop loop;
    QObject::connect(&runner, &ProcessRunner::Ended, &loop,
                     [&](int code, bool normal, bool started) {
                         e = {true, code, normal, started};
                         loop.quit();
                     });
    // The single-shot quit is also tied to the loop, so a timer still pending after an early end
    // cannot fire into a destroyed loop.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return e;
}

class ProcessRunnerTest : public ::testing::Test {
  protected:
    // QCoreApplication keeps a reference to argc, so argc is static. The application is never
    // deleted, so it lasts for every test in the suite.
    static void SetUpTestSuite() {
        static int argc = 0;
        app_ = new QCoreApplication(argc, nullptr);
    }
    static QCoreApplication* app_;
};
QCoreApplication* ProcessRunnerTest::app_ = nullptr;

}  // namespace

TEST_F(ProcessRunnerTest, MergesBothChannelsAndDeliversEverythingBeforeTheEnd) {
    ProcessRunner runner;
    QStringList lines;
    QObject::connect(&runner, &ProcessRunner::Line, [&](const QString& l) { lines << l; });
    // Writes to both channels, ends with "tail" and no newline, then exits with 3. The last Line
    // must be that unfinished text, delivered before Ended.
    ASSERT_TRUE(runner.Start("sh", {"-c", "echo out; echo err >&2; printf 'tail'; exit 3"}, "/"));
    const Ending e = RunToEnd(runner);
    // Exit code 3 still counts as a normal end.
    EXPECT_TRUE(e.ended && e.started && e.normal);
    EXPECT_EQ(e.code, 3);
    EXPECT_TRUE(lines.contains("out"));
    EXPECT_TRUE(lines.contains("err"));
    EXPECT_EQ(lines.last(), "tail");
}

TEST_F(ProcessRunnerTest, ArgumentsAreNeverSeenByAShell) {
    ProcessRunner runner;
    QStringList lines;
    QObject::connect(&runner, &ProcessRunner::Line, [&](const QString& l) { lines << l; });
    // printf receives the second argument as its %s value unchanged; had a shell parsed it, the
    // command substitution would run and the quotes would vanish.
    runner.Start("printf", {"%s\\n", "$(echo injected) \"quoted\" 'single'"}, "/");
    RunToEnd(runner);
    EXPECT_EQ(lines.first(), "$(echo injected) \"quoted\" 'single'");
}

TEST_F(ProcessRunnerTest, AProgramThatCannotStartEndsOnce) {
    ProcessRunner runner;
    int ends = 0;
    // One handler counts emissions and the other records the started flag. The lambda without
    // parameters ignores the signal's arguments.
    QObject::connect(&runner, &ProcessRunner::Ended, [&] { ++ends; });
    bool started = true;
    QObject::connect(&runner, &ProcessRunner::Ended, [&](int, bool, bool s) { started = s; });
    runner.Start("/no/such/program", {}, "/");
    EXPECT_EQ(ends, 0);  // never before Start has returned
    QElapsedTimer t;
    t.start();
    // The failure to start arrives through the event loop, so it is polled for, and the
    // five-second limit keeps a missing signal from hanging the test.
    while (ends == 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents();
    // One more pass lets a second Ended, if one was queued, arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(started);
}

TEST_F(ProcessRunnerTest, PauseHoldsContinueResumesStopEndsAPausedChild) {
    ProcessRunner runner;
    int lineCount = 0;
    QObject::connect(&runner, &ProcessRunner::Line, [&] { ++lineCount; });
    // An endless loop printing every 50 ms gives a steady stream to hold and resume.
    runner.Start("sh", {"-c", "while true; do echo tick; sleep 0.05; done"}, "/");
    QElapsedTimer t;
    t.start();
    while (lineCount < 3 && t.elapsed() < 5000)
        QCoreApplication::processEvents();
    ASSERT_GE(lineCount, 3);
    // IsPaused is read without spinning the loop, so Pause must take effect at once.
    runner.Pause();
    EXPECT_TRUE(runner.IsPaused());
    t.restart();
    // The first 200 ms drain lines the child wrote before the pause, so held is taken after they
    // have arrived.
    while (t.elapsed() < 200)
        QCoreApplication::processEvents();
    const int held = lineCount;
    t.restart();
    while (t.elapsed() < 500)
        QCoreApplication::processEvents();
    // A running child would print about ten lines in these 500 ms; none may arrive.
    EXPECT_EQ(lineCount, held);
    runner.Continue();
    t.restart();
    while (lineCount == held && t.elapsed() < 5000)
        QCoreApplication::processEvents();
    EXPECT_GT(lineCount, held);

    runner.Pause();
    // The pid is read while the child is still alive, so the check below can use it after the end.
    const qint64 pid = runner.ProcessId();
    runner.Stop();
    const Ending e = RunToEnd(runner);
    EXPECT_TRUE(e.ended);
    // Signal 0 sends nothing and only tests whether the pid exists, so a nonzero result means the
    // process is gone.
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);  // gone, not left stopped
}

TEST_F(ProcessRunnerTest, TheKillAfterAStopIsNotForTheNextProcess) {
    ProcessRunner runner;
    runner.Start("sleep", {"30"}, "/");
    runner.Stop();
    ASSERT_TRUE(RunToEnd(runner).ended);
    // Started at once by the same runner, as the run control starts the next job.
    runner.Start("sleep", {"30"}, "/");
    // Waiting past kStopGraceMs plus 1500 ms gives a timer left over from the first Stop time to
    // fire on the new child.
    const Ending next = RunToEnd(runner, ProcessRunner::kStopGraceMs + 1500);
    EXPECT_FALSE(next.ended) << "killed by the grace timer of the process before";
    // The second sleep must still be running after the wait; the final Stop ends it.
    EXPECT_TRUE(runner.IsRunning());
    runner.Stop();
    EXPECT_TRUE(RunToEnd(runner).ended);
}
