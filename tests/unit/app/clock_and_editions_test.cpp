/*
 * Tests the hh:mm:ss clock helpers and the edition name helpers. FormatClock pads to two digits
 * per field, widens hours past 99 and clamps negatives to zero; ParseClock reads fixed columns and
 * returns 0 for anything malformed; the round trip must hold beyond 99 hours. Edition names come
 * from the base name of argv[0], and markers match case-insensitively as plain substrings.
 */
#include <gtest/gtest.h>

#include "editions/editions.h"
#include "sources/clock.h"

TEST(Clock, FormatsHoursMinutesSeconds) {
    EXPECT_EQ(FormatClock(0), "00:00:00");
    EXPECT_EQ(FormatClock(59), "00:00:59");
    EXPECT_EQ(FormatClock(3661), "01:01:01");
    // 99:59:59 is the widest value that fits two hour digits.
    EXPECT_EQ(FormatClock(99 * 3600 + 59 * 60 + 59), "99:59:59");
    // Hours take more digits when needed.
    EXPECT_EQ(FormatClock(100 * 3600 + 5), "100:00:05");
    EXPECT_EQ(FormatClock(-4), "00:00:00");
}

TEST(Clock, ParsesTheFixedColumns) {
    // 1*3600 + 2*60 + 3 = 3723.
    EXPECT_EQ(ParseClock("01:02:03"), 3723);
    // Anything after the seconds is ignored, fractions included.
    EXPECT_EQ(ParseClock("00:01:23.45"), 83);
    EXPECT_EQ(ParseClock("00:00:07, start: 0.0"), 7);
}

TEST(Clock, BadTextGivesZero) {
    EXPECT_EQ(ParseClock(""), 0);
    EXPECT_EQ(ParseClock("N/A"), 0);
    EXPECT_EQ(ParseClock("ab:cd:ef"), 0);
    // Two fields, a one-digit hour, a sign or a non-digit inside a field each make the text
    // invalid.
    EXPECT_EQ(ParseClock("01:02"), 0);
    EXPECT_EQ(ParseClock("1:02:03"), 0);
    EXPECT_EQ(ParseClock("-1:00:00"), 0);
    EXPECT_EQ(ParseClock("01:0x:03"), 0);
}

TEST(Clock, RoundTripsBeyondNinetyNineHours) {
    // 360000 s is 100 hours, so these cover three-digit hours; 1234567 s is 342:56:07.
    for (qint64 s : {0LL, 59LL, 3599LL, 360000LL, 360000LL + 3599LL, 1234567LL})
        EXPECT_EQ(ParseClock(FormatClock(s)), s) << s;
}

TEST(Editions, NameIsTheBaseNameOfArgv0) {
    // Everything up to the last '/' is dropped and spaces are kept.
    EXPECT_EQ(Editions::EditionNameFromArgv0("/opt/vc/dvd-video-converter"), "dvd-video-converter");
    EXPECT_EQ(Editions::EditionNameFromArgv0("./iPod Converter"), "iPod Converter");
    // EditionTitleOf drops a trailing .exe and leaves names without one unchanged.
    EXPECT_EQ(Editions::EditionTitleOf("Conv.exe"), "Conv");
    EXPECT_EQ(Editions::EditionTitleOf("psp-video-converter"), "psp-video-converter");
}

TEST(Editions, MarkersIgnoreCaseAndMatchInsideWords) {
    EXPECT_TRUE(Editions::HasMarker("My iPod Converter", "ipod"));
    EXPECT_TRUE(Editions::IsDvdEdition("Super-DVD-Ripper"));
    EXPECT_FALSE(Editions::IsDvdEdition("video-converter"));
    EXPECT_TRUE(Editions::IsBrandEdition("VALDOR-video-converter"));
    EXPECT_FALSE(Editions::IsBrandEdition("valdo-converter"));
    // "rm" is a plain substring test: "format" carries it too.
    EXPECT_TRUE(Editions::HasMarker("format-converter", "rm"));
    EXPECT_FALSE(Editions::HasMarker("video-converter", "rm"));
}
