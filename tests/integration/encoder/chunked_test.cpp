// Chunked encoding of the single-threaded video codecs: a file encoded by two instances in
// turn against the same conversion by one encoder, which it must match in quality and size.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "test_support.h"

namespace enctest {
namespace {

// Synthetic sources, made once per test process: moving pictures (with grain, if asked) and
// a tone.
std::string SyntheticSource(const std::string& name, const std::string& size, int seconds,
                            bool grain = false) {
    static TempDir folder;
    const std::string path = folder / name;
    if (!fs::exists(path)) {
        const std::string length = std::to_string(seconds);
        const ProcessResult made =
            RunCommand({"ffmpeg",
                        "-v",
                        "error",
                        "-nostdin",
                        "-y",
                        "-f",
                        "lavfi",
                        "-i",
                        "testsrc2=size=" + size + ":rate=25:duration=" + length +
                            (grain ? ",noise=alls=5:allf=t" : ""),
                        "-f",
                        "lavfi",
                        "-i",
                        "sine=frequency=440:sample_rate=22050:duration=" + length,
                        "-c:v",
                        "mpeg4",
                        "-q:v",
                        "3",
                        "-c:a",
                        "mp2",
                        "-ac",
                        "1",
                        path},
                       120);
        if (made.exitCode != 0) {
            throw std::runtime_error("cannot make " + name + ": " + made.output);
        }
    }
    return path;
}

// Converts at a profile's rate with the given chunking; returns the tool's run.
ProcessResult Convert(const std::string& source, const std::vector<std::string>& codecOptions,
                      const std::string& chunks, const std::string& target) {
    std::vector<std::string> args = {EncoderPath(), "-y", "-i", source, "-b", "1500000"};
    args.insert(args.end(), codecOptions.begin(), codecOptions.end());
    args.insert(args.end(), {"-chunks", chunks, target});
    return RunCommand(args, 120);
}

int DecodedPictures(const std::string& file) {
    const ProcessResult run =
        RunCommand({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames",
                    "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file});
    return run.exitCode == 0 ? std::atoi(run.output.c_str()) : -1;
}

// Average luma/chroma PSNR of a file's pictures against the source's (scaled to their size),
// in dB.
double PsnrAgainst(const std::string& file, const std::string& source) {
    const ProcessResult run =
        RunCommand({"ffmpeg", "-nostdin", "-i", file, "-i", source, "-lavfi",
                    "[1:v][0:v]scale2ref[ref][out];[out][ref]psnr", "-f", "null", "-"});
    std::smatch match;
    if (!std::regex_search(run.output, match, std::regex(R"(average:([0-9.]+))"))) {
        return -1;
    }
    return std::stod(match[1]);
}

// The chunked file against one encoder's: within 0.10 dB of its PSNR and 3 % of its size.
void ExpectSameQualityAndSize(const std::string& chunked, const std::string& single,
                              const std::string& source) {
    EXPECT_NEAR(PsnrAgainst(chunked, source), PsnrAgainst(single, source), 0.10);
    const double sizeRatio =
        static_cast<double>(fs::file_size(chunked)) / static_cast<double>(fs::file_size(single));
    EXPECT_NEAR(sizeRatio, 1.0, 0.03);
}

struct Family {
    const char* name;
    const char* extension;
    std::vector<std::string> options;
};

class ChunkedEncoding : public ::testing::TestWithParam<Family> {};

// Six seconds with detail and motion at 1280x720: chunks of one GOP, so each instance meets
// several seams, and the rate control has its start to go through. The sanitizer builds,
// several times slower, take three.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kQualitySeconds = 3;
#else
constexpr int kQualitySeconds = 6;
#endif

TEST_P(ChunkedEncoding, KeepsTheQualityAndSizeOfOneEncoder) {
    const Family& family = GetParam();
    const std::string source = SyntheticSource("hd.mkv", "1280x720", kQualitySeconds, true);
    TempDir out;
    const std::string single = out / (std::string("single.") + family.extension);
    const std::string chunked = out / (std::string("chunked.") + family.extension);
    const ProcessResult one = Convert(source, family.options, "off", single);
    ASSERT_EQ(one.exitCode, 0) << one.output;
    const ProcessResult two = Convert(source, family.options, "2", chunked);
    ASSERT_EQ(two.exitCode, 0) << two.output;

    const ProcessResult decoded =
        RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-i", chunked, "-f", "null", "-"});
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.output, "") << "the decoder complained about the chunk seams";
    EXPECT_EQ(DecodedPictures(chunked), kQualitySeconds * 25);
    EXPECT_NEAR(Probe(chunked).Number("format.duration"), Probe(single).Number("format.duration"),
                0.001);
    ExpectSameQualityAndSize(chunked, single, source);
}

// Ten seconds with little detail at 640x480 and a low rate: one encoder spends far beyond the
// rate at first and its quantiser climbs all through the file, so every chunk meets a balance
// that the other instance has just raised.
TEST(ChunkedEncodingRun, KeepsTheQualityAndSizeOfOneEncoderWhileTheRateSettles) {
    const std::string source = SyntheticSource("flat.mkv", "640x480", 10);
    TempDir out;
    const std::vector<std::string> options = {"-an", "-vcodec", "flv", "-b", "400000"};
    const ProcessResult one = Convert(source, options, "off", out / "single.flv");
    ASSERT_EQ(one.exitCode, 0) << one.output;
    const ProcessResult two = Convert(source, options, "2", out / "chunked.flv");
    ASSERT_EQ(two.exitCode, 0) << two.output;
    ExpectSameQualityAndSize(out / "chunked.flv", out / "single.flv", source);
}

// RealVideo in RealMedia and H.263 cannot take 1280x720 (packets of 64 kB at most, fixed
// picture sizes): RealVideo is converted at the largest size its profiles offer, H.263 at
// the fixed size nearest above.
INSTANTIATE_TEST_SUITE_P(
    Families, ChunkedEncoding,
    ::testing::Values(
        Family{"wmv2", "wmv", {"-vcodec", "wmv2", "-acodec", "wmav2"}},
        Family{"flv1", "flv", {"-vcodec", "flv", "-acodec", "libmp3lame"}},
        Family{"rv20", "rm", {"-vcodec", "rv20", "-acodec", "ac3", "-s", "720x576"}},
        Family{"msmpeg4", "avi", {"-vcodec", "msmpeg4", "-acodec", "libmp3lame"}},
        Family{
            "h263", "3gp", {"-vcodec", "h263", "-acodec", "libopencore_amrnb", "-s", "1408x1152"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Peak resident memory of a run, in kilobytes, as /usr/bin/time reports it.
long PeakKilobytes(const std::vector<std::string>& args, const std::string& log) {
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", log};
    timed.insert(timed.end(), args.begin(), args.end());
    if (RunCommand(timed, 300).exitCode != 0) {
        return -1;
    }
    std::ifstream in(log);
    long kilobytes = -1;
    in >> kilobytes;
    return kilobytes;
}

TEST(ChunkedEncodingRun, TenMinutesTakeNoMoreMemoryThanTwentySeconds) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers keep freed memory back (ASan's quarantine) or shadow every byte, so the
    // resident size says nothing about our buffers there; the ordinary build measures it.
    GTEST_SKIP() << "peak memory is measured by the ordinary build";
#endif
    TempDir out;
    long peak[2] = {0, 0};
    const int seconds[2] = {20, 600};
    for (int i = 0; i < 2; ++i) {
        const std::string source =
            SyntheticSource("long" + std::to_string(seconds[i]) + ".mkv", "128x96", seconds[i]);
        fs::remove(out / "out.flv");
        peak[i] = PeakKilobytes({EncoderPath(), "-y", "-i", source, "-vcodec", "flv", "-ar",
                                 "22050", "-chunks", "2", out / "out.flv"},
                                out / "time.log");
        ASSERT_GT(peak[i], 0);
    }
    EXPECT_LE(peak[1], peak[0] * 11 / 10) << "20 s: " << peak[0] << " kB, 10 min: " << peak[1];
}

TEST(ChunkedEncodingRun, StopSignalEndsAllInstancesAndLeavesNothing) {
    const std::string source = SyntheticSource("long600.mkv", "128x96", 600);
    TempDir out;
    Child child({EncoderPath(), "-y", "-i", source, "-vcodec", "wmv2", "-chunks", "2",
                 out / "stopped.wmv"});
    for (int i = 0; i < 2000 && child.OutputSoFar().find("time=") == std::string::npos; ++i) {
        usleep(10000);
    }
    kill(child.Pid(), SIGTERM);
    const ProcessResult run = child.Wait(10);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 128 + SIGTERM);
    EXPECT_TRUE(ListFolder(out.Path().string()).empty());
}

}  // namespace
}  // namespace enctest
