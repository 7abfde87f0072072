// The output's last steps: flushed to the disk before it is named, names that fit the
// folder, folders that cannot rename or link, runs that must outlive their terminal. No
// finished conversion is thrown away and nothing of the user's is replaced.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "test_support.h"

namespace enctest {
namespace {

std::vector<std::string> Conversion(const std::string& target) {
    return {EncoderPath(), "-y", "-i", MediaFixture("clip.avi"), "-vcodec", "mpeg4", target};
}

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DurableOutput, AFailedFlushOrCloseFailsTheRunAndLeavesNothing) {
    // Under ASan the preloaded library comes before its runtime, which is harmless here.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions =
        std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0";
    for (const std::string call : {"fsync", "close"}) {
        SCOPED_TRACE(call);
        TempDir out;
        std::vector<std::string> args = {"env", std::string("LD_PRELOAD=") + VC_FAILING_SYNC,
                                         "VC_FAIL_CALL=" + call, asanOptions};
        for (const std::string& arg : Conversion(out / "out.avi")) {
            args.push_back(arg);
        }
        const ProcessResult run = RunCommand(args, 60);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        const std::string reason = call == "fsync" ? "Disk quota exceeded" : "Input/output error";
        EXPECT_NE(run.output.find("cannot write " + (out / "out.avi") + ": " + call + " failed (" +
                                  reason + ")\n"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(ListFolder(out.Path().string()), std::vector<std::string>{});
    }
}

TEST(DurableOutput, AFailedFolderFlushAfterTheNamingKeepsTheOutputAndWarns) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions =
        std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0";
    // Named by a rename, and by a copy where the folder refuses renames and links.
    for (const bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "copy" : "rename");
        TempDir out;
        std::vector<std::string> args = {"env", std::string("LD_PRELOAD=") + VC_FAILING_SYNC,
                                         "VC_FAIL_CALL=fsync-folder", asanOptions};
        if (copied)
            args.push_back(VC_NO_RENAME_LAUNCHER);
        for (const std::string& arg : Conversion(out / "out.avi"))
            args.push_back(arg);
        const ProcessResult run = RunCommand(args, 60);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Warning: " + (out / "out.avi") +
                                  " is complete, but its folder could not be flushed to the "
                                  "disk (Input/output error)"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(ListFolder(out.Path().string()), std::vector<std::string>{"out.avi"});
        EXPECT_NEAR(Probe(out / "out.avi").Number("format.duration"), 3.0, 0.2);
    }
}

TEST(DurableOutput, ANameNearTheFolderLimitConverts) {
    TempDir out;
    // 254 bytes: a legal name, to which the part file's decorations would add 23.
    std::string title;
    for (int i = 0; i < 83; ++i) {
        title += "\xe6\xbc\xa2";
    }
    const std::string name = title + "x.avi";
    const ProcessResult run = RunCommand(Conversion(out / name), 60);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ListFolder(out.Path().string()), std::vector<std::string>{name});
    EXPECT_EQ(Probe(out / name).Stream(0, "codec_name"), "mpeg4");
}

TEST(DurableOutput, AFolderThatCannotRenameOrLinkKeepsEveryRunAndReplacesNothing) {
    TempDir out;
    const auto launched = [](std::vector<std::string> args) {
        args.insert(args.begin(), VC_NO_RENAME_LAUNCHER);
        return args;
    };
    const ProcessResult refused =
        RunCommand(launched({"/bin/mv", MediaFixture("clip.avi"), out / "moved.avi"}), 10);
    ASSERT_NE(refused.exitCode, 0) << "the launcher lets renames through";

    // Two windows that chose the same free name, started together: both finish, neither
    // output replaces the other, the second takes the next number and says so.
    std::ofstream(out / "same_2.avi") << "a file of the user's own";
    Child first(launched(Conversion(out / "same.avi")), true);
    Child second(launched(Conversion(out / "same.avi")), true);
    kill(first.Pid(), SIGCONT);
    kill(second.Pid(), SIGCONT);
    const ProcessResult one = first.Wait(60);
    const ProcessResult two = second.Wait(60);
    ASSERT_EQ(one.exitCode, 0) << one.output;
    ASSERT_EQ(two.exitCode, 0) << two.output;
    const std::string announced = "Output: " + (out / "same_1.avi") + "\n";
    EXPECT_NE((one.output + two.output).find(announced), std::string::npos)
        << one.output << two.output;
    EXPECT_EQ(ListFolder(out.Path().string()),
              (std::vector<std::string>{"same.avi", "same_1.avi", "same_2.avi"}));
    EXPECT_EQ(Content(out / "same_2.avi"), "a file of the user's own");
    for (const char* name : {"same.avi", "same_1.avi"}) {
        const Probe probe(out / name);
        EXPECT_EQ(probe.Stream(0, "codec_name"), "mpeg4") << name;
        EXPECT_NEAR(probe.Number("format.duration"), 3.0, 0.2) << name;
    }
}

TEST(DurableOutput, HangUpAndInterruptIgnoredByTheCallerAreIgnored) {
    TempDir out;
    const std::string target = out / "long.mp4";
    // As nohup, or a script's background job, starts it.
    Child child({"sh", "-c", "trap '' HUP INT; exec \"$@\"", "sh", EncoderPath(), "-y", "-i",
                 MediaFixture("clip_wide.mp4"), "-t", "2", "-vcodec", "libx264", "-preset",
                 "veryslow", "-threads", "1", "-acodec", "aac", target});
    bool running = false;
    for (int i = 0; i < 20000 && !running; ++i) {
        running = ListFolder(out.Path().string()).size() == 1;
        usleep(1000);
    }
    ASSERT_TRUE(running) << child.OutputSoFar();
    kill(child.Pid(), SIGHUP);
    kill(child.Pid(), SIGINT);
    const ProcessResult run = child.Wait(120);

    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ListFolder(out.Path().string()), std::vector<std::string>{"long.mp4"});
    EXPECT_NEAR(Probe(target).Number("format.duration"), 2.0, 0.1);
}

}  // namespace
}  // namespace enctest
