// Progress lines while converting, and what the program's pause, continue and stop do.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "test_support.h"

namespace enctest {
namespace {

// A conversion slow enough to watch for a few seconds on two cores.
std::vector<std::string> SlowConversion(const std::string& target) {
    // x264 at veryslow on a single thread stretches the run, so progress lines, signals and pauses
    // can be observed before it ends.
    return {EncoderPath(), "-y",      "-i",      MediaFixture("clip_wide.mp4"),
            "-r",          "25",      "-b",      "800000",
            "-ab",         "128000",  "-ac",     "2",
            "-s",          "640x360", "-ar",     "44100",
            "-vcodec",     "libx264", "-preset", "veryslow",
            "-threads",    "1",       "-acodec", "aac",
            "-sn",         target};
}

bool WaitForProgress(Child& child, double seconds) {
    // Polls every 10 ms, so seconds * 100 tries span the wait; "time=" marks the first progress
    // line.
    for (int i = 0; i < seconds * 100; ++i) {
        if (child.OutputSoFar().find("time=") != std::string::npos) {
            return true;
        }
        usleep(10000);
    }
    return false;
}

TEST(RunControl, ProgressLinesAreRewrittenInPlaceTwiceASecond) {
    TempDir out;
    const ProcessResult run = RunCommand(SlowConversion(out / "slow.mp4"), 120);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_GT(run.seconds, 1.0) << "the conversion was too fast to judge the progress rate";

    // Lines are separated by CR; the last one ends in LF and there is no other LF.
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.output.back(), '\n');
    // The only LF is the last character, so progress lines are separated by CR alone; a CR LF pair
    // would yield an empty line that fails the pattern below.
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < run.output.size(); ++i) {
        if (run.output[i] == '\r' || run.output[i] == '\n') {
            lines.push_back(run.output.substr(start, i - start));
            start = i + 1;
        }
    }
    const std::regex form(
        R"(frame= *\d+ fps= *\d+ size= *\d+kB time=\d+\.\d\d bitrate= *\d+\.\dkbits/s)");
    double lastTime = -1;
    for (const std::string& line : lines) {
        // Every segment, the last one included, must be a progress line: nothing else is printed
        // on a successful run.
        EXPECT_TRUE(std::regex_match(line, form)) << "[" << line << "]";
        const double time = std::stod(line.substr(line.find("time=") + 5));
        EXPECT_GE(time, lastTime);
        lastTime = time;
    }
    // Two lines a second: a run of 5.2 seconds must leave at least 9.4, so 10 lines.
    EXPECT_GE(static_cast<double>(lines.size()), run.seconds * 2 - 1);
    // The last time= must reach the end of the clip, within 0.3 s of its three seconds.
    EXPECT_NEAR(lastTime, 3.0, 0.3);
}

TEST(RunControl, StopSignalRemovesThePartialOutput) {
    TempDir out;
    const std::string older = out / "older.mp4";
    { std::ofstream(older) << "an older file"; }
    Child child(SlowConversion(out / "stopped.mp4"));
    ASSERT_TRUE(WaitForProgress(child, 20));
    kill(child.Pid(), SIGTERM);
    const ProcessResult run = child.Wait(10);
    EXPECT_FALSE(run.timedOut);
    // Wait sets exitCode only for a normal exit, so the program must catch SIGTERM, clean up and
    // exit with 128 + 15 rather than die of the signal.
    EXPECT_EQ(run.exitCode, 128 + SIGTERM);
    // The file that was there before stays as it was; no temporary file is left.
    EXPECT_EQ(ListFolder(out.Path().string()), std::vector<std::string>{"older.mp4"});
    std::ifstream kept(older);
    std::string content((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(content, "an older file");
}

TEST(RunControl, InterruptWithoutAnEarlierFileLeavesNothing) {
    TempDir out;
    Child child(SlowConversion(out / "stopped.mp4"));
    ASSERT_TRUE(WaitForProgress(child, 20));
    kill(child.Pid(), SIGINT);
    const ProcessResult run = child.Wait(10);
    EXPECT_EQ(run.exitCode, 128 + SIGINT);
    // Neither the output nor a part file may remain.
    EXPECT_TRUE(ListFolder(out.Path().string()).empty());
}

TEST(RunControl, PauseAndContinueFinishTheConversion) {
    TempDir out;
    const std::string target = out / "paused.mp4";
    Child child(SlowConversion(target));
    ASSERT_TRUE(WaitForProgress(child, 20));
    kill(child.Pid(), SIGSTOP);
    // The pause lets output written just before the stop reach the reader thread, so the snapshot
    // is final.
    usleep(300000);
    const std::string before = child.OutputSoFar();
    usleep(800000);
    EXPECT_EQ(child.OutputSoFar(), before);  // nothing moves while paused
    kill(child.Pid(), SIGCONT);
    const ProcessResult run = child.Wait(120);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Probe probe(target);
    EXPECT_NEAR(probe.Number("format.duration"), 3.0, 0.3);
    // After the pause the run still ends with a full-length output and no leftover part file.
    EXPECT_EQ(ListFolder(out.Path().string()), std::vector<std::string>{"paused.mp4"});
}

}  // namespace
}  // namespace enctest
