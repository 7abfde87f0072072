/*
 * These tests pin the helpers that turn encoder output into progress. They parse the seconds from
 * a progress line, scale them to hundredths of a percent, format that as status text, and accept
 * an announced output file only when it is a numbered name in the target's own folder.
 */
#include <gtest/gtest.h>

#include "convert/progress.h"

TEST(Progress, SecondsAfterTimeBeforeBitrate) {
    EXPECT_EQ(ParseProgressSeconds(
                  "frame=  250 fps= 98 size=    1024kB time=10.00 bitrate= 838.9kbits/s"),
              10);
    // 5.96 gives 5, so the fraction is dropped, not rounded.
    EXPECT_EQ(ParseProgressSeconds("time=5.96 bitrate=1"), 5);
    EXPECT_EQ(ParseProgressSeconds("no progress here"), 0);
    EXPECT_EQ(ParseProgressSeconds("time=10.00 size=1"), 0);         // no bitrate=
    EXPECT_EQ(ParseProgressSeconds("bitrate=1 time=10.00"), 0);      // bitrate= first
    EXPECT_EQ(ParseProgressSeconds("time=10 bitrate=1.5"), 0);       // no point before bitrate=
    EXPECT_EQ(ParseProgressSeconds("time=100001.00 bitrate=1"), 0);  // too large
    // The upper limit is inclusive: 100000 passes while 100001 is refused.
    EXPECT_EQ(ParseProgressSeconds("time=100000.00 bitrate=1"), 100000);
    EXPECT_EQ(ParseProgressSeconds("time=ab.00 bitrate=1"), 0);
}

TEST(Progress, ScaledValueRoundsToTheNearest) {
    // The result is in hundredths of a percent: 1 of 3 is 3333.33, which gives 3333, and 2 of 3 is
    // 6666.67, which rounds up to 6667.
    EXPECT_EQ(ScaledProgress(1, 0, 3), 3333);
    EXPECT_EQ(ScaledProgress(2, 0, 3), 6667);
    EXPECT_EQ(ScaledProgress(60, 0, 60), 10000);
    EXPECT_EQ(ScaledProgress(30, 100, 60), 4950);
    EXPECT_EQ(ScaledProgress(90, 0, 60), 15000);            // longer than expected: above 100 %
    EXPECT_EQ(ScaledProgress(100000, 0, 1), 1000000000LL);  // 64-bit product
}

TEST(Progress, StatusText) {
    // The integer part is padded to two digits and two decimals always follow, so 5 hundredths
    // reads 00.05%.
    EXPECT_EQ(ProgressStatusText(5), "00.05%");
    EXPECT_EQ(ProgressStatusText(1234), "12.34%");
    EXPECT_EQ(ProgressStatusText(10000), "100.00%");
    EXPECT_EQ(ProgressStatusText(0), "00.00%");
}

TEST(Progress, TheOutputFollowsANumberedNameInItsOwnFolderOnly) {
    const QString target = "/videos/clip.avi";
    EXPECT_EQ(AnnouncedOutput("Output: /videos/clip_1.avi", target), "/videos/clip_1.avi");
    EXPECT_EQ(AnnouncedOutput("Output: /etc/passwd", target), "");
    // A ".." step is refused even though the name would match the numbered pattern.
    EXPECT_EQ(AnnouncedOutput("Output: /videos/../etc/clip_1.avi", target), "");
    EXPECT_EQ(AnnouncedOutput("frame=  25 time=1.00 bitrate= 9", target), "");
}
