// Conversions of DVD sector ranges named by vts:// addresses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "test_support.h"

namespace enctest {
namespace {

// Every conversion is forced to 25 fps and 2-channel 44100 Hz audio. The extra options go between
// -ac and -ar, and -sn leaves subtitle streams out of the output.
ProcessResult Convert(const std::string& address, const std::string& target,
                      std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {EncoderPath(), "-y",      "-i",  address,  "-r",  "25",
                                     "-b",          "1500000", "-ab", "128000", "-ac", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(),
                {"-ar", "44100", "-vcodec", "mpeg4", "-acodec", "libmp3lame", "-sn", target});
    return RunCommand(args, 120);
}

TEST(DvdRange, ConvertsToTheLengthOfTheRange) {
    const std::string disc = DvdFixtureFolder();
    TempDir out;
    struct Range {
        int programChain, firstCell, lastCell;
        double seconds;
    };
    // Whole titles and a single chapter (cell) of each.
    for (const Range& r :
         {Range{0, 0, 2, 6}, Range{1, 0, 1, 4}, Range{0, 1, 1, 2}, Range{1, 1, 1, 2}}) {
        const std::string target = out / "range.avi";
        // All ranges share one target, so each run starts without the previous range's file.
        fs::remove(target);
        const std::string address =
            VtsRange(disc, 1, r.programChain, r.firstCell, r.lastCell, "0x80", "0");
        const ProcessResult run = Convert(address, target);
        ASSERT_EQ(run.exitCode, 0) << address << "\n" << run.output;
        const Probe probe(target);
        EXPECT_NEAR(probe.Number("format.duration"), r.seconds, 0.5) << address;
        EXPECT_GE(probe.StreamOf("video"), 0);
        EXPECT_GE(probe.StreamOf("audio"), 0);
    }
}

TEST(DvdRange, StartsWithItsFirstWholePicture) {
    // Titles are listed from 300 sectors into their first cell, in the middle of a group of
    // pictures; the output must not begin with a gap the container fills with empty frames.
    const std::string disc = DvdFixtureFolder();
    const auto cells = TitleCells(disc, 1, 0);
    TempDir out;
    const std::string target = out / "middle.avi";
    // The address is written by hand because VtsRange can only start on a cell's first sector.
    // This one starts 300 sectors later and still ends with cell 2.
    const std::string address = "vts://01*" + std::to_string(cells[0].firstSector + 300) + "*" +
                                std::to_string(cells[2].lastSector) + "*0x80*0*/" + disc;
    const ProcessResult run = Convert(address, target);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const ProcessResult counted =
        RunCommand({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                    "-show_entries", "stream=nb_read_frames,duration", "-of", "csv=p=0", target});
    // ffprobe writes the duration first, then the count.
    const double duration = std::atof(counted.output.c_str());
    // The count is what follows the comma. For "4.8,120", duration is 4.8 and frames is 120, and
    // 120 / 25 = 4.8 passes.
    const double frames = std::atof(counted.output.substr(counted.output.find(',') + 1).c_str());
    EXPECT_GT(frames, 25);
    // At the forced 25 fps the decoded frames must account for the whole stream duration. Time
    // padded at the start without pictures would make the duration longer than frames / 25.
    EXPECT_NEAR(frames / 25.0, duration, 0.1) << counted.output;
    EXPECT_NEAR(Probe(target).Number("format.duration"), duration, 0.15);
}

// The whole of chain 0 runs 6 seconds, so -t must cut it to 3.
TEST(DvdRange, LengthOptionLimitsTheRange) {
    const std::string disc = DvdFixtureFolder();
    TempDir out;
    const std::string target = out / "limited.avi";
    const ProcessResult run =
        Convert(VtsRange(disc, 1, 0, 0, 2, "0x80", "0"), target, {"-t", "00:00:03"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NEAR(Probe(target).Number("format.duration"), 3.0, 0.2);
}

TEST(DvdRange, ConvertsTheChosenAudioStream) {
    const std::string disc = DvdFixtureFolder();
    TempDir out;
    struct Choice {
        int programChain;
        const char* code;
        double hertz;
    };
    // Each program chain and audio code is expected to carry its own tone. The 3% tolerance allows
    // 440 ± 13.2 Hz, for example.
    for (const Choice& c : {Choice{0, "0x80", 440}, Choice{0, "0x81", 1500},
                            Choice{1, "0x81", 2000}, Choice{1, "0x80", 660}}) {
        const std::string target = out / "tone.avi";
        fs::remove(target);
        const auto cells = TitleCells(disc, 1, c.programChain);
        // The last cell index is size minus 1, so each run converts the whole program chain.
        const ProcessResult run = Convert(
            VtsRange(disc, 1, c.programChain, 0, static_cast<int>(cells.size()) - 1, c.code, "0"),
            target);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The audio is decoded at 44100 Hz, the rate Convert forces with -ar.
        const double hertz = ToneFrequency(DecodeAudio(target, 44100), 44100);
        EXPECT_NEAR(hertz, c.hertz, c.hertz * 0.03) << c.code;
    }
}

// Averages the absolute difference of two one-byte-per-pixel planes stored row by row with the
// given width. It covers the half-open rectangle x0..x1, y0..y1, so 120..600 by 410..470 is 480 ×
// 60 = 28800 pixels. An empty rectangle gives 0.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                      int x0, int y0, int x1, int y1) {
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            sum += std::abs(int(a[y * width + x]) - int(b[y * width + x]));
            ++count;
        }
    }
    return count ? sum / count : 0;
}

TEST(DvdRange, BurnsTheChosenSubpictureIntoThePicture) {
    const std::string disc = DvdFixtureFolder();
    TempDir out;
    const std::string plain = out / "plain.avi";
    const std::string subtitled = out / "subtitled.avi";
    // Both outputs get the same size so the same index is the same pixel in each.
    const std::vector<std::string> size = {"-s", "720x576"};
    ASSERT_EQ(Convert(VtsRange(disc, 1, 0, 0, 2, "0x80", "0"), plain, size).exitCode, 0);
    // Only the subtitle code differs from the plain run: 0x20 instead of 0.
    const ProcessResult run = Convert(VtsRange(disc, 1, 0, 0, 2, "0x80", "0x20"), subtitled, size);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const auto a = GreyPicture(plain, 3.0, 720, 576);
    const auto b = GreyPicture(subtitled, 3.0, 720, 576);
    ASSERT_EQ(a.size(), 720u * 576u);
    ASSERT_EQ(b.size(), a.size());
    // The bar covers x 100-619, y 400-479; elsewhere the pictures agree.
    EXPECT_GT(MeanDifference(a, b, 720, 120, 410, 600, 470), 30);
    EXPECT_LT(MeanDifference(a, b, 720, 0, 0, 720, 360), 6);
    // Before the subpicture starts and after it ends, nothing is drawn.
    const auto early = GreyPicture(subtitled, 0.1, 720, 576);
    const auto earlyPlain = GreyPicture(plain, 0.1, 720, 576);
    EXPECT_LT(MeanDifference(early, earlyPlain, 720, 120, 410, 600, 470), 6);
}

TEST(DvdRange, SecondTitleSetKeepsItsWidePicture) {
    const std::string disc = DvdFixtureFolder();
    TempDir out;
    const std::string target = out / "wide.mp4";
    const ProcessResult run =
        RunCommand({EncoderPath(), "-y", "-i", VtsRange(disc, 2, 0, 0, 0, "0x80", "0"), "-vcodec",
                    "libx264", "-preset", "ultrafast", "-acodec", "aac", target},
                   120);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Probe probe(target);
    EXPECT_NEAR(probe.Number("format.duration"), 5.0, 0.5);
    EXPECT_EQ(probe.Stream(probe.StreamOf("video"), "display_aspect_ratio"), "16:9");
    EXPECT_NEAR(ToneFrequency(DecodeAudio(target, 48000), 48000), 880, 880 * 0.03);
}

TEST(DvdRange, NoAudioCodeGivesASilentFile) {
    const std::string disc = DvdFixtureFolder();
    TempDir out;
    const std::string target = out / "silent.avi";
    // Audio code 0 selects no stream, and the output is expected to have none at all.
    const ProcessResult run = Convert(VtsRange(disc, 1, 1, 0, 1, "0", "0"), target);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Probe probe(target);
    EXPECT_GE(probe.StreamOf("video"), 0);
    EXPECT_EQ(probe.StreamOf("audio"), -1);
}

TEST(DvdRange, RefusesRangesThatNameNothing) {
    const std::string disc = DvdFixtureFolder();
    TempDir out;
    const std::string target = out / "never.avi";
    const auto cells = TitleCells(disc, 1, 0);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {VtsRange(disc, 1, 0, 0, 2, "0x83", "0"), "0x83"},         // no such audio stream
        {VtsRange(disc, 2, 0, 0, 0, "0x81", "0"), "0x81"},         // only one in title set 2
        {"vts://01*900000*900100*0x80*0*/" + disc, "900000"},      // beyond the title set
        {"vts://05*0*100*0x80*0*/" + disc, "VTS_05"},              // no such title set
        {"vts://01*0*100*0x80*0*/" + out.Path().string(), "DVD"},  // no DVD in the folder
    };
    // Each bad address must fail within 10 seconds and name what it could not find in the output.
    // It must leave no file behind, not even a partial one.
    for (const auto& [address, mention] : cases) {
        const ProcessResult run = Convert(address, target);
        EXPECT_NE(run.exitCode, 0) << address;
        EXPECT_LT(run.seconds, 10);
        EXPECT_NE(run.output.find(mention), std::string::npos) << address << "\n" << run.output;
        EXPECT_TRUE(ListFolder(out.Path().string()).empty()) << address;
    }
}

}  // namespace
}  // namespace enctest
