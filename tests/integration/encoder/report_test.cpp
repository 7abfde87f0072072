// The report of every kind of fixture must give the program's probe the values ffprobe
// finds in the same file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "test_support.h"

namespace enctest {
namespace {

// Whole seconds as HH:MM:SS, rounded down: 3.04 gives "00:00:03" and 3725.9 gives "01:02:05", the
// eight characters ReadReport takes after "Duration:".
std::string Clock(double seconds) {
    const long whole = static_cast<long>(std::floor(seconds));
    char text[64];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", whole / 3600, (whole / 60) % 60,
                  whole % 60);
    return text;
}

// Whole kb/s by integer division: "128000" gives "128" and "127999" gives "127"; std::stoll throws
// on text holding no number.
std::string Kbs(const std::string& bitsPerSecond) {
    return std::to_string(std::stoll(bitsPerSecond) / 1000);
}

// ffprobe writes "unknown" for layouts stored only as a count.
std::string ExpectedChannels(const Probe& probe, int stream) {
    const std::string layout = probe.Stream(stream, "channel_layout");
    if (!layout.empty() && layout != "unknown") {
        return layout;
    }
    const std::string count = probe.Stream(stream, "channels");
    // With no usable layout the count is named: "1" gives "mono", "2" gives "stereo", "6" gives "6
    // channels".
    return count == "1" ? "mono" : count == "2" ? "stereo" : count + " channels";
}

std::string ExpectedFrameRate(const std::string& rational) {
    const size_t slash = rational.find('/');
    const double num = std::stod(rational.substr(0, slash));
    const double den = std::stod(rational.substr(slash + 1));
    char text[32];
    // The leading space matches the report, whose frame rate is the text after a comma:
    // "30000/1001" gives " 29.97 tb(r)", and a zero denominator gives " 0.00 tb(r)".
    std::snprintf(text, sizeof text, " %.2f tb(r)", den > 0 ? num / den : 0.0);
    return text;
}

class ReportMatchesProbe : public ::testing::TestWithParam<const char*> {};

TEST_P(ReportMatchesProbe, EveryValueTheProgramReads) {
    const std::string file = MediaFixture(GetParam());
    const ProcessResult run = RunCommand({EncoderPath(), "-i", file}, 30);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Every line ends in CR LF; a line with LF alone would be invisible to the program.
    for (size_t lf = run.output.find('\n'); lf != std::string::npos;
         lf = run.output.find('\n', lf + 1)) {
        // An LF at the very start has no character before it, and lf - 1 would wrap around.
        ASSERT_GT(lf, 0u);
        // ReadReport's FindReportLine cuts lines only at CR, so this is the form the parsing below
        // relies on.
        EXPECT_EQ(run.output[lf - 1], '\r') << run.output;
    }

    const Probe probe(file);
    ASSERT_TRUE(probe.Ok());
    const ReportValues r = ReadReport(run.output);
    SCOPED_TRACE(run.output);

    EXPECT_EQ(r.durationText, Clock(probe.Number("format.duration")));
    ASSERT_FALSE(r.totalBitrate.empty());
    EXPECT_EQ(r.totalBitrate, Kbs(probe.Get("format.bit_rate")));
    // Number gives -1 when ffprobe has no numeric total, and then every video stream falls to the
    // empty-bitrate branch below.
    const double total = probe.Number("format.bit_rate");

    // StreamOf skips attached pictures, so cover art in an audio file counts as no video.
    const int video = probe.StreamOf("video");
    if (video >= 0) {
        EXPECT_EQ(r.videoFormat, probe.Stream(video, "codec_name"));
        EXPECT_EQ(r.frameSize, probe.Stream(video, "width") + "x" + probe.Stream(video, "height"));
        EXPECT_EQ(r.frameRate, ExpectedFrameRate(probe.Stream(video, "r_frame_rate")));
        const double rate = probe.Number("streams.stream." + std::to_string(video) + ".bit_rate");
        // A missing stream rate reads as -1 and fails the first test; a stream rate above the
        // file's total also falls to the empty expectation.
        if (rate > 0 && rate <= total) {
            EXPECT_EQ(r.videoBitrate, Kbs(probe.Stream(video, "bit_rate")));
        } else {
            EXPECT_EQ(r.videoBitrate, "");  // the program then derives it from the total
        }
    } else {
        EXPECT_EQ(r.videoFormat, "");
        EXPECT_EQ(r.frameSize, "");
    }

    const int audio = probe.StreamOf("audio");
    if (audio >= 0) {
        EXPECT_EQ(r.audioFormat, probe.Stream(audio, "codec_name"));
        EXPECT_EQ(r.sampleRate, " " + probe.Stream(audio, "sample_rate") + " Hz");
        EXPECT_EQ(r.channels, " " + ExpectedChannels(probe, audio));
        const double rate = probe.Number("streams.stream." + std::to_string(audio) + ".bit_rate");
        // Unlike video there is no comparison with the total: any positive audio rate must appear.
        if (rate > 0) {
            EXPECT_EQ(r.audioBitrate, Kbs(probe.Stream(audio, "bit_rate")));
        } else {
            EXPECT_EQ(r.audioBitrate, "");
        }
    } else {
        EXPECT_EQ(r.audioFormat, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReportMatchesProbe,
                         ::testing::Values("clip.avi", "clip.mp4", "clip_wide.mp4", "clip.mkv",
                                           "clip_5ch.mkv", "clip.wmv", "clip.flv", "clip.mov",
                                           "clip.mpg", "clip.vob", "clip.3gp", "clip.rm", "clip.ts",
                                           "audio.mp3", "audio.wav", "video_only.avi"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 // Test names may hold only letters, digits and underscores, so
                                 // "clip_5ch.mkv" becomes "clip_5ch_mkv".
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(Report, RawStreamsGetTheirLengthFromTheirPackets) {
    // Elementary streams state no duration; the program would refuse them without one.
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> streams = {{"clip.mp4", "raw.h264"},
                                                                      {"clip.vob", "raw.m2v"}};
    // Each fixture's video is copied without audio into a bare stream, whose extension makes
    // ffmpeg pick the raw output format.
    for (const auto& [fixture, name] : streams) {
        const std::string raw = dir / name;
        ASSERT_EQ(RunCommand({"ffmpeg", "-v", "error", "-nostdin", "-i", MediaFixture(fixture),
                              "-an", "-c:v", "copy", raw})
                      .exitCode,
                  0);
        const ProcessResult run = RunCommand({EncoderPath(), "-i", raw}, 30);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const ReportValues r = ReadReport(run.output);
        // The length summed from the packets must match the fixture to the whole second, and the
        // positive total shows a bitrate was derived as well.
        EXPECT_EQ(r.durationText, "00:00:03") << run.output;
        EXPECT_FALSE(r.totalBitrate.empty()) << run.output;
        EXPECT_GT(std::atoi(r.totalBitrate.c_str()), 0) << run.output;
    }
}

TEST(Report, DvdRangeIsReportedLikeAFile) {
    const std::string disc = DvdFixtureFolder();
    const ProcessResult run =
        RunCommand({EncoderPath(), "-i", VtsRange(disc, 1, 0, 0, 2, "0x80", "0")}, 30);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const ReportValues r = ReadReport(run.output);
    EXPECT_EQ(r.durationText, "00:00:06");
    EXPECT_EQ(r.frameSize, "720x576");
    EXPECT_EQ(r.videoFormat, "mpeg2video");
    EXPECT_EQ(r.audioFormat, "ac3");
    EXPECT_EQ(r.sampleRate, " 48000 Hz");
    EXPECT_FALSE(r.totalBitrate.empty());
}

}  // namespace
}  // namespace enctest
