// Outputs in folders others can write to: what another user plants there is never written
// through and never replaced.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "test_support.h"

namespace enctest {
namespace {

constexpr char kVictimText[] = "a file of the user's own";

std::string Content(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a symlink at the path is not taken for a regular file.
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string LinkTarget(const std::string& path) {
    std::error_code error;
    // The error_code overload returns an empty path when the path is no link or is missing, so a
    // replaced link compares unequal.
    return fs::read_symlink(path, error).string();
}

class SharedFolder : public ::testing::Test {
  protected:
    void SetUp() override { std::ofstream(victim_) << kVictimText; }

    TempDir out_;
    TempDir home_;
    // Declared after home_, so home_ exists before this path is built, and the victim lies apart
    // from the output folder.
    const std::string victim_ = home_ / "victim.txt";
};

TEST_F(SharedFolder, LinksPlantedAtTheNextPartNamesAreNotWrittenThrough) {
    const std::string target = out_ / "out.avi";
    // true starts the child stopped before exec, so its pid, which exec keeps, is known while
    // nothing has yet been written.
    Child child({EncoderPath(), "-y", "-i", MediaFixture("clip.avi"), "-vcodec", "mpeg4", target},
                true);
    // The hidden names the next process ids would give, this process's own included.
    std::vector<std::string> planted;
    for (pid_t pid = child.Pid(); pid < child.Pid() + 100; ++pid) {
        planted.push_back(out_ / (".out.avi." + std::to_string(pid) + ".part"));
        // Each link points at the victim; a part file opened through any of them would change the
        // victim's text.
        fs::create_symlink(victim_, planted.back());
    }
    kill(child.Pid(), SIGCONT);
    const ProcessResult run = child.Wait(60);

    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Content(victim_) == kVictimText) << "the user's file was written through a link";
    EXPECT_TRUE(IsRegularFile(target));
    EXPECT_EQ(Probe(target).Stream(0, "codec_name"), "mpeg4");
    for (const std::string& link : planted) {
        EXPECT_EQ(LinkTarget(link), victim_);
    }
    // Only the links and the output remain: no part file is left behind and no link was removed.
    EXPECT_EQ(ListFolder(out_.Path().string()).size(), planted.size() + 1);
}

TEST_F(SharedFolder, AFinalNameTakenDuringTheRunIsLeftAsItIsAndTheOutputIsNumbered) {
    const std::string target = out_ / "taken.mp4";
    Child child({EncoderPath(), "-y", "-i", MediaFixture("clip_wide.mp4"), "-t", "1", "-s",
                 "640x360", "-vcodec", "libx264", "-preset", "veryslow", "-threads", "1", "-acodec",
                 "aac", target});
    // Once the part file is there, hold the run, take the name and let the run finish.
    bool holding = false;
    for (int i = 0; i < 20000 && !holding; ++i) {
        // One entry means only the part file exists; the run is stopped right then, polling every
        // 1 ms for about 20 s at most.
        holding = ListFolder(out_.Path().string()).size() == 1 && kill(child.Pid(), SIGSTOP) == 0;
        usleep(1000);
    }
    ASSERT_TRUE(holding) << child.OutputSoFar();
    // The final name is now a link to the victim, taken after the part file was made.
    fs::create_symlink(victim_, target);
    kill(child.Pid(), SIGCONT);
    const ProcessResult run = child.Wait(120);

    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The program must announce the numbered name instead of replacing the link at the name asked
    // for.
    EXPECT_NE(run.output.find("\nOutput: " + (out_ / "taken_1.mp4") + "\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(LinkTarget(target), victim_);
    EXPECT_TRUE(Content(victim_) == kVictimText) << "the user's file was written through a link";
    EXPECT_EQ(ListFolder(out_.Path().string()),
              (std::vector<std::string>{"taken.mp4", "taken_1.mp4"}));
    EXPECT_EQ(Probe(out_ / "taken_1.mp4").Stream(0, "codec_name"), "h264");
}

}  // namespace
}  // namespace enctest
