// HDR sources: PQ and HLG clips made from an ordinary picture with FFmpeg's own zscale come
// back near that picture in every kind of ordinary output, with no colour cast, and stay HDR
// where they are kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "test_support.h"

namespace enctest {
namespace {

// Both the generated clips and every decoded comparison use this size, so one rgb24 frame is 320 ×
// 180 × 3 = 172800 bytes.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// The result of Compare, measured from the reference picture to the converted one.
struct Difference {
    double mean = 0;       // mean absolute difference per channel, in 8-bit code values
    double shift[3] = {};  // mean signed difference of red, green and blue
};

// Decodes the first 10 frames as BT.709 rgb24 at kWidth by kHeight into a scratch file that all
// calls share. The file is deleted first, so a failed decode returns an empty vector rather than
// an older clip's frames.
std::vector<uint8_t> Rgb(const TempDir& dir, const std::string& file) {
    const std::string raw = dir / "frames.rgb";
    std::remove(raw.c_str());
    const ProcessResult r =
        RunCommand({"ffmpeg", "-v", "error", "-y", "-i", file, "-frames:v", "10", "-vf",
                    "scale=" + std::to_string(kWidth) + ":" + std::to_string(kHeight) +
                        ":out_color_matrix=bt709,format=rgb24",
                    "-f", "rawvideo", raw},
                   120);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(raw, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    // Only whole pixels that both buffers hold are compared. Buffers of 10 and 8 bytes compare 6.
    const size_t n = std::min(a.size(), b.size()) / 3 * 3;
    if (n == 0) {
        // Empty input scores the largest possible mean, so every threshold on it fails.
        d.mean = 255;
        return d;
    }
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const int delta = int(b[i]) - int(a[i]);
        sum += std::abs(delta);
        // rgb24 interleaves red, green and blue, so i % 3 picks the channel. For a = {10,20,30}
        // and b = {12,20,27}, shift ends as {2,0,-3} and mean as 5/3.
        d.shift[i % 3] += delta;
    }
    d.mean = sum / double(n);
    for (double& s : d.shift) {
        s /= double(n / 3);
    }
    return d;
}

// The clips are made once for the whole suite into one folder that all tests read. Each test
// writes its outputs beside them.
class Hdr : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        // One second of a moving test picture at 25 fps, stored lossless and tagged BT.709, is the
        // reference for every comparison.
        Make({"-f", "lavfi", "-i",
              "testsrc2=s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":r=25:d=1",
              "-pix_fmt", "yuv420p", "-color_primaries", "bt709", "-color_trc", "bt709",
              "-colorspace", "bt709", "-c:v", "ffv1", Path("ordinary.mkv")});
        // White at 203 nits (BT.2408); the PQ clip states a 1000-nit mastering display and
        // content light level, the HLG clip nothing.
        const std::string toHdr =
            "zscale=tin=709:min=709:pin=709:rin=tv:m=2020_ncl:p=2020:r=tv:"
            "npl=203:t=";
        // The max-cll of 1000 is the figure the report test expects as 1000 nits and the kept-HDR
        // test expects as max_content=1000.
        Make({"-i", Path("ordinary.mkv"), "-vf", toHdr + "smpte2084,format=yuv420p10le", "-c:v",
              "libx265", "-preset", "ultrafast", "-x265-params",
              "log-level=error:master-display=G(13250,34500)B(7500,3000)R(34000,16000)"
              "WP(15635,16450)L(10000000,1):max-cll=1000,400",
              "-color_primaries", "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc",
              Path("pq.mp4")});
        Make({"-i", Path("ordinary.mkv"), "-vf", toHdr + "arib-std-b67,format=yuv420p10le", "-c:v",
              "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error",
              "-color_primaries", "bt2020", "-color_trc", "arib-std-b67", "-colorspace", "bt2020nc",
              Path("hlg.mkv")});
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string Path(const std::string& name) { return *dir_ / name; }
    // ASSERT in a void helper returns only from Make, so setup goes on to the next clip after a
    // failure.
    static void Make(std::vector<std::string> args) {
        args.insert(args.begin(), {"ffmpeg", "-v", "error", "-y"});
        const ProcessResult r = RunCommand(args, 120);
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    static ProcessResult Convert(const std::string& source, std::vector<std::string> options,
                                 const std::string& output) {
        std::vector<std::string> argv{EncoderPath(), "-y", "-i", Path(source)};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(Path(output));
        // Removing the old output means a failed conversion cannot leave a previous file for Rgb
        // or Probe to read.
        std::remove(Path(output).c_str());
        return RunCommand(argv, 180);
    }
    static TempDir* dir_;
};

TempDir* Hdr::dir_ = nullptr;

TEST_F(Hdr, ReportSaysHowThePictureIsLit) {
    // The report line is matched exactly, including four spaces of indent and a CRLF ending.
    EXPECT_NE(RunCommand({EncoderPath(), "-i", Path("pq.mp4")})
                  .output.find("    Colour: HDR (PQ, BT.2020, 10-bit, 1000 nits)\r\n"),
              std::string::npos);
    EXPECT_NE(
        RunCommand({EncoderPath(), "-i", Path("hlg.mkv")}).output.find("    Colour: HDR (HLG)\r\n"),
        std::string::npos);
    EXPECT_EQ(RunCommand({EncoderPath(), "-i", Path("ordinary.mkv")}).output.find("Colour:"),
              std::string::npos);
}

// Every kind of ordinary output: an old AVI profile, MP4 H.264, FLV, and H.265 with HDR not
// kept. Half the difference of the picture taken as it is, and no cast.
TEST_F(Hdr, OrdinaryOutputsComeBackNearTheOrdinaryPicture) {
    struct Kind {
        const char* name;
        std::vector<std::string> options;
        const char* extension;
    };
    const std::vector<Kind> kinds = {
        {"avi", {"-f", "avi", "-vcodec", "mpeg4", "-vtag", "DIVX", "-b", "2000k"}, "avi"},
        {"h264", {"-f", "mp4", "-vcodec", "libx264", "-b", "2000k"}, "mp4"},
        {"flv", {"-f", "flv", "-vcodec", "flv", "-b", "2000k"}, "flv"},
        {"h265",
         {"-f", "matroska", "-vcodec", "libx265", "-preset", "fast", "-pix_fmt", "yuv420p", "-b",
          "2000k"},
         "mkv"},
    };
    const std::vector<uint8_t> ordinary = Rgb(*dir_, Path("ordinary.mkv"));
    for (const char* source : {"pq.mp4", "hlg.mkv"}) {
        // The picture as an ordinary one, untouched: what a converter without tone mapping
        // gives.
        Make({"-i", Path(source), "-pix_fmt", "yuv420p", "-c:v", "libx264", "-color_primaries",
              "bt709", "-color_trc", "bt709", "-colorspace", "bt709", Path("untouched.mp4")});
        const Difference untouched = Compare(ordinary, Rgb(*dir_, Path("untouched.mp4")));
        // FFmpeg's own way back (zscale, no tone mapping): what the clip's making itself
        // shifted (4:2:0 chroma on a busy picture) is no cast of ours.
        Make({"-i", Path(source), "-vf",
              "zscale=t=linear:npl=203,format=gbrpf32le,zscale=p=709,zscale=t=709:m=709:r=tv,"
              "format=yuv420p",
              "-c:v", "libx264", "-crf", "10", Path("back.mp4")});
        const Difference back = Compare(ordinary, Rgb(*dir_, Path("back.mp4")));
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(source) + " to " + kind.name);
            const std::string output = std::string("out.") + kind.extension;
            const ProcessResult r = Convert(source, kind.options, output);
            ASSERT_EQ(r.exitCode, 0) << r.output;
            const Difference made = Compare(ordinary, Rgb(*dir_, Path(output)));
            EXPECT_LE(made.mean, untouched.mean / 2) << "untouched " << untouched.mean;
            // The shift that FFmpeg's own conversion already shows is subtracted from each
            // channel, and the result is taken against green so an even brightness change cancels.
            // With made {5,2,-1} and back {1,1,1}, red gives 3 and blue gives -3.
            const auto cast = [&](int channel) {
                return (made.shift[channel] - back.shift[channel]) -
                       (made.shift[1] - back.shift[1]);
            };
            EXPECT_LE(std::abs(cast(0)), 8.0) << "red against green";
            EXPECT_LE(std::abs(cast(2)), 8.0) << "blue against green";
            const Probe probe(Path(output));
            const std::string transfer = probe.Stream(0, "color_transfer");
            // Only the H.264 and H.265 outputs must carry BT.709 tags. The older formats may have
            // no transfer tag at all.
            if (std::string(kind.name) == "h264" || std::string(kind.name) == "h265") {
                EXPECT_EQ(transfer, "bt709");
                EXPECT_EQ(probe.Stream(0, "color_primaries"), "bt709");
                EXPECT_EQ(probe.Stream(0, "pix_fmt"), "yuv420p");
            } else {
                EXPECT_TRUE(transfer.empty() || transfer == "unknown" || transfer == "bt709")
                    << transfer;
            }
        }
    }
}

TEST_F(Hdr, KeptHdrStaysTenBitWithItsTagsAndMetadata) {
    const ProcessResult r = Convert("pq.mp4",
                                    {"-f", "mp4", "-vcodec", "libx265", "-preset", "fast", "-vtag",
                                     "hvc1", "-pix_fmt", "yuv420p", "-b", "1000k", "-hdr", "keep"},
                                    "kept.mp4");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Probe probe(Path("kept.mp4"));
    // Ten-bit output is expected even though -pix_fmt asks for yuv420p.
    EXPECT_EQ(probe.Stream(0, "pix_fmt"), "yuv420p10le");
    EXPECT_EQ(probe.Stream(0, "color_transfer"), "smpte2084");
    EXPECT_EQ(probe.Stream(0, "color_primaries"), "bt2020");
    const ProcessResult frames =
        RunCommand({"ffprobe", "-v", "error", "-select_streams", "v", "-read_intervals", "%+#1",
                    "-show_frames", Path("kept.mp4")});
    EXPECT_NE(frames.output.find("Mastering display metadata"), std::string::npos);
    EXPECT_NE(frames.output.find("max_content=1000"), std::string::npos);

    const ProcessResult hlg =
        Convert("hlg.mkv",
                {"-f", "webm", "-vcodec", "libvpx-vp9", "-deadline", "realtime", "-pix_fmt",
                 "yuv420p", "-b", "1000k", "-hdr", "keep"},
                "kept.webm");
    ASSERT_EQ(hlg.exitCode, 0) << hlg.output;
    const Probe vp9(Path("kept.webm"));
    EXPECT_EQ(vp9.Stream(0, "pix_fmt"), "yuv420p10le");
    EXPECT_EQ(vp9.Stream(0, "color_transfer"), "arib-std-b67");
}

// An ordinary source in the same profile with -hdr keep stays as it was.
TEST_F(Hdr, OrdinarySourceIsNotTouched) {
    const std::vector<std::string> options = {"-f", "mp4", "-vcodec", "libx264", "-b", "1000k"};
    ASSERT_EQ(Convert("ordinary.mkv", options, "plain.mp4").exitCode, 0);
    std::vector<std::string> keep = options;
    keep.insert(keep.end(), {"-hdr", "keep"});
    ASSERT_EQ(Convert("ordinary.mkv", keep, "plain_keep.mp4").exitCode, 0);
    // With an ordinary source, -hdr keep must give byte-identical decoded frames.
    EXPECT_EQ(Rgb(*dir_, Path("plain.mp4")), Rgb(*dir_, Path("plain_keep.mp4")));
    EXPECT_TRUE(Probe(Path("plain.mp4")).Stream(0, "color_transfer").empty() ||
                Probe(Path("plain.mp4")).Stream(0, "color_transfer") == "unknown");
}

}  // namespace
}  // namespace enctest
