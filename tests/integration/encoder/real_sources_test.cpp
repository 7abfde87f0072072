// The two kinds of source people bring most: phone videos filmed upright (landscape pictures
// plus a display matrix) and interlaced PAL material. Sources are made here with the ffmpeg
// command line, which also makes the references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "test_support.h"
#include "tests/fixtures/track_matrix.h"

namespace enctest {
namespace {

void Ffmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), {"ffmpeg", "-v", "error", "-y"});
    const ProcessResult run = RunCommand(args, 120);
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

// The "All" SSIM of two videos' pictures, both put through the filters first.
double Ssim(const std::string& a, const std::string& b, const std::string& filters = "null") {
    const ProcessResult run = RunCommand(
        {"ffmpeg", "-hide_banner", "-i", a, "-i", b, "-lavfi",
         "[0:v]" + filters + "[a];[1:v]" + filters + "[b];[a][b]ssim", "-f", "null", "-"},
        120);
    const size_t at = run.output.rfind("All:");
    return at == std::string::npos ? -1.0 : std::atof(run.output.c_str() + at + 4);
}

std::string Convert(const std::string& source, const std::vector<std::string>& options,
                    const std::string& target) {
    std::vector<std::string> args = {EncoderPath(), "-y", "-i", source};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(target);
    const ProcessResult run = RunCommand(args, 120);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return target;
}

struct Rotation {
    const char* name;
    int degrees;  // the display matrix's turn, as ffmpeg's "rotate" metadata gives it
    bool mirror;
    bool noAutorotate;
    const char* mirrorFilter;  // ffmpeg's own upright picture of a mirror; empty: its auto-rotation
    const char* upright;       // the size the report gives
};

class RealSources : public ::testing::TestWithParam<Rotation> {};

TEST_P(RealSources, DisplayMatrixGivesUprightPictures) {
    const Rotation& r = GetParam();
    TempDir dir;
    const std::string stored = dir / "stored.mp4";
    Ffmpeg(
        {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=1", "-c:v", "mpeg4", "-q:v", "2", stored});
    const std::string source = dir / "source.mp4";
    Ffmpeg({"-i", stored, "-c", "copy", source});
    ASSERT_TRUE(r.mirror ? fixtures::MirrorTrack(source) : fixtures::TurnTrack(source, r.degrees));
    const ProcessResult report = RunCommand({EncoderPath(), "-i", source});
    EXPECT_EQ(ReadReport(report.output).frameSize, r.upright) << report.output;

    std::vector<std::string> options = {"-vcodec", "mpeg4", "-b", "4000000"};
    if (r.noAutorotate) {
        options.push_back("-noautorotate");
    }
    const std::string ours = Convert(source, options, dir / "ours.mp4");
    const Probe probe(ours);
    ASSERT_TRUE(probe.Ok());
    const std::string size = probe.Stream(0, "width") + "x" + probe.Stream(0, "height");
    EXPECT_EQ(size, r.noAutorotate ? "640x360" : r.upright);
    // The pictures are upright already: a player must not turn them again.
    EXPECT_EQ(probe.Get("streams.stream.0.side_data_list.side_data.0.side_data_type"), "");

    // The ffmpeg command line's upright picture; the stored one when turning is off.
    std::string reference = stored;
    if (*r.mirrorFilter) {
        reference = dir / "reference.mp4";
        Ffmpeg({"-i", stored, "-vf", r.mirrorFilter, "-c:v", "mpeg4", "-q:v", "2", reference});
    } else if (!r.noAutorotate) {
        reference = dir / "reference.mp4";
        Ffmpeg({"-i", source, "-c:v", "mpeg4", "-q:v", "2", reference});
    }
    EXPECT_GE(Ssim(ours, reference, "trim=end_frame=1"), 0.95);
}

INSTANTIATE_TEST_SUITE_P(Rotations, RealSources,
                         ::testing::Values(Rotation{"Quarter", 90, false, false, "", "360x640"},
                                           Rotation{"Half", 180, false, false, "", "640x360"},
                                           Rotation{"Mirrored", 0, true, false, "hflip", "640x360"},
                                           Rotation{"Off", 90, false, true, "", "360x640"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RealSourcesPlugin, TheFiltersAreThoseBesideTheProgramNotBesideALinkToIt) {
    TempDir dir;
    const std::string stored = dir / "stored.mp4";
    Ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=1", "-c:v", "mpeg4", stored});
    const std::string source = dir / "turned.mp4";
    Ffmpeg({"-i", stored, "-c", "copy", source});
    ASSERT_TRUE(fixtures::TurnTrack(source, 180));
    // Whoever can write beside the link could place a library there.
    const std::string link = dir / "register.dat";
    fs::create_symlink(EncoderPath(), link);
    std::ofstream(dir / "libpicturefilters.so") << "not a library";
    const ProcessResult run = RunCommand({link, "-y", "-i", source, dir / "out.avi"}, 60);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(RealSourcesInterlaced, FieldsAreJoinedUnlessTheOutputKeepsThem) {
    TempDir dir;
    // Top field first PAL: each frame's lines come from two moments 20 ms apart.
    const std::string interlaced = dir / "interlaced.vob";
    Ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=720x576:r=50:d=3", "-vf",
            "tinterlace=mode=interleave_top,setfield=tff", "-c:v", "mpeg2video", "-flags",
            "+ildct+ilme", "-top", "1", "-b:v", "8M", "-f", "dvd", interlaced});

    // Scaled down, combing would blur into double edges: the pictures follow the
    // deinterlaced reference, not the merely scaled one.
    const std::string small =
        Convert(interlaced, {"-s", "640x480", "-vcodec", "mpeg4", "-b", "8000000"}, dir / "s.avi");
    const std::string joined = dir / "joined.avi";
    const std::string scaled = dir / "scaled.avi";
    Ffmpeg({"-i", interlaced, "-vf", "bwdif,scale=640:480", "-c:v", "ffv1", joined});
    Ffmpeg({"-i", interlaced, "-vf", "scale=640:480", "-c:v", "ffv1", scaled});
    const double toJoined = Ssim(small, joined);
    const double toScaled = Ssim(small, scaled);
    EXPECT_GT(toJoined, toScaled + 0.01) << toJoined << " against " << toScaled;

    // A DVD of the same size keeps the fields for the player to show.
    const std::string disc = Convert(interlaced, {"-target", "pal-dvd"}, dir / "disc.vob");
    const ProcessResult idet =
        RunCommand({"ffmpeg", "-hide_banner", "-i", disc, "-vf", "idet", "-f", "null", "-"});
    // Newer ffmpeg prints the statistics twice, a line of zeros first: the last one counts.
    const size_t at = idet.output.rfind("Multi frame detection: TFF:");
    ASSERT_NE(at, std::string::npos) << idet.output;
    EXPECT_GT(std::atoi(idet.output.c_str() + at + 27), 60) << idet.output.substr(at, 100);

    // Progressive pictures pass untouched: the same as scaling alone, picture for picture.
    const std::string progressive = dir / "progressive.mp4";
    Ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=640x480:r=25:d=2", "-c:v", "libx264", progressive});
    const std::string ours =
        Convert(progressive, {"-s", "320x240", "-vcodec", "ffv1"}, dir / "ours.mkv");
    const std::string reference = dir / "reference.mkv";
    Ffmpeg({"-i", progressive, "-s", "320x240", "-c:v", "ffv1", reference});
    auto pictures = [](const std::string& file) {
        std::string sums =
            RunCommand({"ffmpeg", "-v", "error", "-i", file, "-map", "0:v", "-f", "framemd5", "-"})
                .output;
        return sums.substr(sums.find("\n0,"));
    };
    EXPECT_EQ(pictures(ours), pictures(reference));
}

// Every picture of a video as 8-bit grey samples, one string of width x height bytes each.
std::vector<std::string> GreyPictures(const std::vector<std::string>& input, size_t pictureBytes) {
    TempDir dir;
    std::vector<std::string> args = {"-nostdin"};
    args.insert(args.end(), input.begin(), input.end());
    for (const char* arg : {"-pix_fmt", "gray", "-f", "rawvideo"}) {
        args.push_back(arg);
    }
    args.push_back(dir / "pictures.raw");
    Ffmpeg(args);
    std::ifstream in(dir / "pictures.raw", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> pictures;
    for (size_t at = 0; at + pictureBytes <= all.size(); at += pictureBytes) {
        pictures.push_back(all.substr(at, pictureBytes));
    }
    return pictures;
}

TEST(RealSourcesInterlaced, FieldsTurnedUpsideDownKeepTheirOrderInTime) {
    constexpr int kWidth = 720, kHeight = 576;
    TempDir dir;
    // Top field first PAL made of 50 pictures a second (picture 2n on the top lines of frame
    // n, 2n + 1 on the bottom ones), stored upside down with a display matrix of a half turn.
    const std::string stored = dir / "stored.mpg";
    const std::string pictures = "testsrc2=s=720x576:r=50:d=2";
    Ffmpeg({"-f", "lavfi", "-i", pictures, "-vf", "tinterlace=mode=interleave_top,setfield=tff",
            "-c:v", "mpeg2video", "-flags", "+ildct+ilme", "-top", "1", "-b:v", "8M", stored});
    const std::string source = dir / "source.mp4";
    Ffmpeg({"-i", stored, "-c", "copy", source});
    ASSERT_TRUE(fixtures::TurnTrack(source, 180));
    const std::string disc = Convert(source, {"-target", "pal-dvd"}, dir / "disc.vob");

    // A player shows the top field first unless the stream says otherwise.
    const std::string order =
        RunCommand({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                    "stream=field_order", "-of", "default=nw=1:nk=1", disc})
            .output;
    const int firstParity = order.rfind("bb", 0) == 0 || order.rfind("bt", 0) == 0 ? 1 : 0;
    const size_t bytes = kWidth * kHeight;
    const auto upright = GreyPictures({"-f", "lavfi", "-i", pictures, "-vf", "hflip,vflip"}, bytes);
    const auto frames = GreyPictures({"-i", disc}, bytes);
    ASSERT_GE(frames.size(), 40u);
    // The upright picture whose lines of one parity the frame's lines of that parity match.
    const auto shownPicture = [&](const std::string& frame, size_t n, int parity) {
        size_t best = 0;
        long bestDistance = -1;
        for (size_t k = 2 * n > 3 ? 2 * n - 3 : 0; k <= 2 * n + 3 && k < upright.size(); ++k) {
            long distance = 0;
            for (int y = parity; y < kHeight; y += 2) {
                for (int x = 0; x < kWidth; ++x) {
                    const size_t at = static_cast<size_t>(y) * kWidth + x;
                    distance += std::abs(static_cast<unsigned char>(frame[at]) -
                                         static_cast<unsigned char>(upright[k][at]));
                }
            }
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = k;
            }
        }
        return best;
    };
    int inOrder = 0, compared = 0;
    for (size_t n = 2; n + 2 < frames.size(); ++n, ++compared) {
        const size_t first = shownPicture(frames[n], n, firstParity);
        const size_t second = shownPicture(frames[n], n, 1 - firstParity);
        inOrder += first + 1 == second;
    }
    EXPECT_GE(inOrder, compared * 9 / 10) << "fields shown in their order in time, of " << compared;
}

}  // namespace
}  // namespace enctest
