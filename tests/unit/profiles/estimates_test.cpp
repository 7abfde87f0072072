#include <gtest/gtest.h>

#include "profiles/estimates.h"
#include "profiles/profile_table.h"

namespace {

// A state as a selection of profile n would leave it.
ProfileState StateFor(int n, const QStringList& sizes, int size, int video, int audio) {
    ProfileState s;
    s.selectedProfile = n;
    s.displayName = ProfileNameOf(n);
    s.choices.size.items = sizes;
    s.choices.size.selected = size;
    s.choices.video.items << kOriginalVideo;
    s.choices.audio.items << kOriginalAudio;
    s.choices.video.selected = video;
    s.choices.audio.selected = audio;
    return s;
}

const SourceValues kRow{"720x576", "2500", "224"};

TEST(Estimates, AviAt640x480NormalIs1726AndOneMinuteIs12_35MB) {
    const ProfileState s = StateFor(2, {"320x240", "640x480"}, 1, 2, 2);
    EXPECT_EQ(EstimateTotalBitrate(s, kRow, false), 1726);
    EXPECT_EQ(EstimateOutputSize(1726, 60), "12.35MB");
    EXPECT_EQ(EstimateOutputSize(1000, 60), "7.15MB");
    EXPECT_EQ(EstimateOutputSize(0, 60), "0.00MB");
    EXPECT_EQ(EstimateOutputSize(20000, 36000), "85831.00MB");  // five significant digits
}

TEST(Estimates, DiscProfilesHaveFixedTotals) {
    for (int q : {0, 4, 5}) {
        EXPECT_EQ(EstimateTotalBitrate(StateFor(112, {"PAL", "NTSC"}, 1, q, q), kRow, false), 1393);
    }
    EXPECT_EQ(EstimateTotalBitrate(StateFor(113, {"PAL"}, 0, 0, 0), kRow, false), 1948);
    EXPECT_EQ(EstimateTotalBitrate(StateFor(114, {"PAL"}, 0, 0, 0), kRow, true), 3222);
}

TEST(Estimates, HeightFactorsRoundHalvesToEven) {
    // 150 x 2.13 = 319.5 -> 320; 50 x 2.13 = 106.5 -> 106 (audio 32 added).
    EXPECT_EQ(EstimateTotalBitrate(StateFor(2, {"200x150"}, 0, 3, 4), kRow, false), 320 + 32);
    EXPECT_EQ(EstimateTotalBitrate(StateFor(2, {"60x50"}, 0, 3, 4), kRow, false), 106 + 32);
    // MP4 rows: Mini 480 x 0.8, Excellent 480 x 10.41 = 4996.8.
    EXPECT_EQ(EstimateTotalBitrate(StateFor(121, {"640x480"}, 0, 4, 4), kRow, false), 384 + 32);
    EXPECT_EQ(EstimateTotalBitrate(StateFor(120, {"640x480"}, 0, 0, 4), kRow, false), 4997 + 32);
    // A remark after the height is ignored.
    EXPECT_EQ(EstimateTotalBitrate(StateFor(2, {"640x480(VGA)"}, 0, 2, 2), kRow, false), 1726);
}

TEST(Estimates, SourceValueEntriesUseTheRow) {
    // Original size: the row's height (576 x 3.33 = 1918.08).
    EXPECT_EQ(EstimateTotalBitrate(StateFor(2, {"640x480", kOriginalSize}, 1, 2, 2), kRow, false),
              1918 + 128);
    // Original video and audio qualities.
    EXPECT_EQ(EstimateTotalBitrate(StateFor(2, {"640x480"}, 0, 5, 5), kRow, false), 2500 + 224);
    // In a DVD edition the source-value entries count for nothing.
    EXPECT_EQ(EstimateTotalBitrate(StateFor(2, {"640x480"}, 0, 5, 2), kRow, true), 128);
}

TEST(Estimates, UpperCaseMp4TakesTheSourceAudioAndLowerCaseDoesNot) {
    const SourceValues row{"640x480", "900", "999"};
    EXPECT_EQ(AudioPartKbit(StateFor(123, {"640x480"}, 0, 2, 5), row, false), 999);
    EXPECT_NE(AudioPartKbit(StateFor(122, {"640x480"}, 0, 2, 5), row, false), 999);
}

TEST(Estimates, DeviceProfilesUseTheSlots) {
    ProfileState s = StateFor(27, {"320x240"}, 0, 1, 2);
    s.videoBitrateSlots = {"600", "500", "400", "300", "200"};
    EXPECT_EQ(EstimateTotalBitrate(s, kRow, false), 500 + 128);
    s.videoBitrateSlots[1] = "fast";  // not a number: no video part, no failure
    EXPECT_EQ(EstimateTotalBitrate(s, kRow, false), 128);
    // Source audio is not taken for devices.
    s.choices.audio.selected = 5;
    EXPECT_NE(AudioPartKbit(s, SourceValues{"1x1", "1", "999"}, false), 999);
}

// AV1 writes more than it is asked and VP9 less: the estimate is what lands in the file,
// while the encoder is still asked for the profile's rate.
TEST(Estimates, TodaysEncodersAreEstimatedAtWhatTheyWrite) {
    ProfileState s = StateFor(135, {"1280x720", "1920x1080"}, 0, 2, 2);
    s.videoBitrateSlots = {"3380", "2250", "1800", "1150", "820"};
    const auto estimate = [&](const char* options) {
        s.encoderOptions = QString::fromLatin1(options);
        EXPECT_EQ(VideoPartKbit(s, kRow, false), 1200) << options;
        return EstimateTotalBitrate(s, kRow, false);
    };
    EXPECT_EQ(estimate(" -f matroska -vcodec libx265 -preset fast"), 1200 + 128);
    EXPECT_GT(estimate(" -f matroska -vcodec libsvtav1 -preset 8"), 1300 + 128);
    EXPECT_LT(estimate(" -f webm -vcodec libvpx-vp9 -row-mt 1"), 1100 + 128);
}

TEST(Estimates, AudioOnlyWavAndAmrRules) {
    ProfileState wav = StateFor(20, {kNoVideo}, 0, 0, 0);
    wav.videoBitrateSlots[0] = "*";
    EXPECT_EQ(EstimateTotalBitrate(wav, kRow, false), 1500);
    wav.choices.audio.selected = 4;
    EXPECT_EQ(EstimateTotalBitrate(wav, kRow, false), 1500);

    ProfileState amr = StateFor(71, {kNoVideo}, 0, 0, 0);
    amr.videoBitrateSlots[0] = "*";
    const int expected[] = {12, 10, 7, 6, 5};
    for (int q = 0; q < 5; ++q) {
        amr.choices.audio.selected = q;
        EXPECT_EQ(EstimateTotalBitrate(amr, kRow, false), expected[q]) << q;
    }
    // General 3GP with the source audio entry: the best AMR rate.
    EXPECT_EQ(AudioPartKbit(StateFor(8, {"352x288"}, 0, 2, 5), kRow, false), 12);
}

TEST(Estimates, SizeWithoutAnXGivesZero) {
    EXPECT_EQ(EstimateTotalBitrate(StateFor(2, {"PAL"}, 0, 2, 2), kRow, false), 0);
    EXPECT_EQ(EstimateTotalBitrate(StateFor(2, {"640xabc"}, 0, 2, 2), kRow, false), 128);
}

}  // namespace
