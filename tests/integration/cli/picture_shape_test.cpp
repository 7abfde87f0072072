// Today's profiles keep the picture's shape: the chosen size is a box the picture fits in,
// with its own display aspect, and a small picture is not blown up.
#include <gtest/gtest.h>

#include <QDir>

#include "cli_support.h"
#include "test_support.h"

namespace clitest {
namespace {

using enctest::TempDir;

// A one-second clip of the size and pixel shape given, cut by ffmpeg.
QString Clip(const TempDir& folder, const char* name, const char* size, const char* sar) {
    const QString file = Q(folder / name);
    const auto made = enctest::RunCommand(
        {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
         std::string("testsrc=duration=1:rate=25:size=") + size, "-vf",
         std::string("setsar=") + sar, "-c:v", "mpeg4", "-q:v", "5", file.toStdString()},
        60);
    return made.exitCode == 0 ? file : QString();
}

// The display aspect ffprobe gives the picture: its width times its pixels' width over its
// height.
double DisplayAspect(const enctest::Probe& probe) {
    const int v = probe.StreamOf("video");
    const double width = std::stod(probe.Stream(v, "width"));
    const double height = std::stod(probe.Stream(v, "height"));
    const std::string sar = probe.Stream(v, "sample_aspect_ratio");
    const size_t colon = sar.find(':');
    double pixel = 1;
    if (colon != std::string::npos && std::stod(sar.substr(colon + 1)) > 0)
        pixel = std::stod(sar.substr(0, colon)) / std::stod(sar.substr(colon + 1));
    return width * pixel / height;
}

}  // namespace

TEST(CliShapes, AModernProfileFitsThePictureInItsSizeWithoutStretchingOrEnlarging) {
    TempDir sources, out;
    const QString large = Clip(sources, "large43.mp4", "2048x1536", "1");
    const QString small = Clip(sources, "small43.mp4", "640x480", "1");
    const QString wide = Clip(sources, "anamorphic.mp4", "720x576", "64/45");
    ASSERT_FALSE(large.isEmpty() || small.isEmpty() || wide.isEmpty());
    // "Phone 1080p - H.264 high, AAC": a 1920x1080 box.
    const CliResult run = RunCli({QStringLiteral("--profile"), QStringLiteral("142"),
                                  QStringLiteral("--output"), Q(out.Path()), large, small, wide});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();

    struct Expected {
        const char* output;
        int width, height;
        double aspect;
    };
    for (const Expected& e :
         {Expected{"large43.mp4", 1440, 1080, 4.0 / 3}, Expected{"small43.mp4", 640, 480, 4.0 / 3},
          Expected{"anamorphic.mp4", 1024, 576, 16.0 / 9}}) {
        const enctest::Probe probe(out / e.output);
        ASSERT_TRUE(probe.Ok()) << e.output;
        const int v = probe.StreamOf("video");
        EXPECT_EQ(probe.Stream(v, "width"), std::to_string(e.width)) << e.output;
        EXPECT_EQ(probe.Stream(v, "height"), std::to_string(e.height)) << e.output;
        EXPECT_NEAR(DisplayAspect(probe) / e.aspect, 1.0, 0.01) << e.output;
    }
}

}  // namespace clitest
