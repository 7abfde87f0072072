#include <gtest/gtest.h>

#include "sources/dvd/dvd_texts.h"

namespace {

TEST(DvdTexts, TwoDigits) {
    EXPECT_EQ(TwoDigits(0), "00");
    EXPECT_EQ(TwoDigits(9), "09");
    EXPECT_EQ(TwoDigits(10), "10");
    // Numbers of three digits or more are not cut.
    EXPECT_EQ(TwoDigits(123), "123");
}

TEST(DvdTexts, StreamCodeAndDisplayText) {
    EXPECT_EQ(StreamCode("English AC-3 2ch (0x80)"), "0x80");
    EXPECT_EQ(StreamDisplayText("English AC-3 2ch (0x80)"), "English AC-3 2ch ");
    // Only the first code in parentheses is taken.
    EXPECT_EQ(StreamCode("English (0x21) (0x22)"), "0x21");
    // Without ")" there is no code, without "(" no display text.
    EXPECT_EQ(StreamCode("English AC-3 2ch"), "0");
    EXPECT_EQ(StreamDisplayText("English AC-3 2ch"), "");
    EXPECT_EQ(StreamCode(""), "0");
    // With no "(", everything before ")" is taken as the code.
    EXPECT_EQ(StreamCode("x8)"), "x8");
}

TEST(DvdTexts, Words) {
    EXPECT_EQ(FirstWordWithBlank("MPEG-2 720x576 PAL 4:3"), "MPEG-2 ");
    EXPECT_EQ(SecondWord("MPEG-2 720x576 PAL 4:3"), "720x576");
    EXPECT_EQ(SecondWord("MPEG-2 720x576"), "720x576");
    EXPECT_EQ(SecondWord("MPEG-2"), "");
    // The blank is added only when a second word follows.
    EXPECT_EQ(FirstWordWithBlank("MPEG-2"), "MPEG-2");
    EXPECT_EQ(FirstWordWithBlank(""), "");
}

TEST(DvdTexts, VtsAddressNamesTitleSetRangeStreamsAndDiscFolder) {
    ConvertInfo row;
    row.IfoPath = "/media/disc/VIDEO_TS/VTS_03_0.IFO";
    row.AudioCode = "0x81";
    row.SubtitleCode = "0x20";
    EXPECT_EQ(VtsAddress(row, 1300, 98765), "vts://03*1300*98765*0x81*0x20*//media/disc");

    row.IfoPath = "D:\\VIDEO_TS\\VTS_01_0.IFO";
    row.AudioCode = "0";
    row.SubtitleCode = "0";
    // Backslash paths work too, and a drive-letter root gives "D:".
    EXPECT_EQ(VtsAddress(row, 0, 1000), "vts://01*0*1000*0*0*/D:");

    row.IfoPath = "/video_ts/vts_12_0.ifo";
    // Lower-case names are accepted, and a VIDEO_TS folder at the root gives the folder "/".
    EXPECT_EQ(VtsAddress(row, 5, 6), "vts://12*5*6*0*0*//");
}

TEST(DvdTexts, DiscFolderIsWhereTheReaderFindsTheTitleSet) {
    EXPECT_EQ(DiscFolder("/media/disc/Video_Ts/VTS_01_0.IFO"), "/media/disc");
    // "video_ts" inside another name is not the VIDEO_TS folder.
    EXPECT_EQ(DiscFolder("/home/u/my_video_ts/VIDEO_TS/VTS_01_0.IFO"), "/home/u/my_video_ts");
    // An IFO outside a VIDEO_TS folder is read from its own folder.
    EXPECT_EQ(DiscFolder("/home/u/rip/VTS_01_0.IFO"), "/home/u/rip");
    EXPECT_EQ(DiscFolder("/VTS_01_0.IFO"), "/");
}

TEST(DvdTexts, TitleSetNumberIsTheFifthAndSixthCharacterOfTheName) {
    EXPECT_EQ(TitleSetNumber("/a/VIDEO_TS/VTS_07_0.IFO"), "07");
    EXPECT_EQ(TitleSetNumber("C:\\x\\vts_42_0.ifo"), "42");
    // A name too short to hold the two characters gives an empty number.
    EXPECT_EQ(TitleSetNumber("/a/VTS"), "");
}

TEST(DvdTexts, LongestRowTakesTheFirstOfTheLargestSpans) {
    auto row = [](int32_t begin, int32_t end) {
        ConvertInfo info;
        info.BeginSector = begin;
        info.EndSector = end;
        return info;
    };
    EXPECT_EQ(LongestRow({}, 0), 0);
    // Rows 1, 2 and 3 all span 4900 sectors (5000 - 100, 4900 - 0, 4910 - 10), and the first of
    // them, row 1, wins.
    EXPECT_EQ(LongestRow({row(0, 10), row(100, 5000), row(0, 4900), row(10, 4910)}, 4), 1);
    // With equal spans the earliest row is chosen.
    EXPECT_EQ(LongestRow({row(0, 10), row(0, 10)}, 2), 0);
    // Stale entries beyond the list's rows do not count.
    EXPECT_EQ(LongestRow({row(0, 10), row(0, 20), row(0, 99999)}, 2), 1);
    // A span that does not fit in 32 bits still compares right.
    EXPECT_EQ(LongestRow({row(-2147483647, 2147483647), row(0, 10)}, 2), 0);
}

}  // namespace
