#include <gtest/gtest.h>

#include <string>

#include "encoder/progress.h"
#include "encoder/report.h"

namespace {

TEST(ReportFormat, DurationLineHasTheFieldsThePrograReads) {
    const std::string line = encoder::FormatDurationLine(83450000, 0, 1463000);
    EXPECT_EQ(line, "  Duration: 00:01:23.45, start: 0.000000, bitrate: 1463 kb/s");
    // The program takes the 8 characters that begin 10 after "Duration:".
    EXPECT_EQ(line.substr(line.find("Duration:") + 10, 8), "00:01:23");
}

TEST(ReportFormat, DurationIsCutNotRounded) {
    // 59.999 s must read as 59 seconds, not as a minute.
    EXPECT_EQ(encoder::FormatDurationLine(59999999, 0, 1000).substr(12, 11), "00:00:59.99");
    EXPECT_EQ(encoder::FormatDurationLine(int64_t{36000} * 1000000 + 5, 0, 1000).substr(12, 11),
              "10:00:00.00");
}

TEST(ReportFormat, UnknownValuesSayNA) {
    const std::string line = encoder::FormatDurationLine(-1, AV_NOPTS_VALUE, 0);
    EXPECT_EQ(line, "  Duration: N/A, start: 0.000000, bitrate: N/A");
    EXPECT_EQ(line.find(" kb/s"), std::string::npos);  // no number to read as a bit rate
}

TEST(ReportFormat, StartTimeKeepsMicroseconds) {
    EXPECT_NE(encoder::FormatDurationLine(1000000, 529089, 1).find("start: 0.529089"),
              std::string::npos);
}

// The program's progress reader: the whole seconds between "time=" and the first point,
// with "bitrate=" later on the line.
TEST(ProgressFormat, TimeAndBitrateAreWhereTheProgramLooks) {
    const std::string line = encoder::FormatProgressLine(250, 98.4, 1024 * 1024, 10.0);
    EXPECT_EQ(line, "frame=  250 fps= 98 size=    1024kB time=10.00 bitrate= 838.9kbits/s");
    const size_t time = line.find("time=");
    const size_t bitrate = line.find("bitrate=");
    ASSERT_NE(time, std::string::npos);
    ASSERT_GT(bitrate, time);
    const size_t point = line.find('.', time);
    EXPECT_EQ(line.substr(time + 5, point - time - 5), "10");
}

TEST(ProgressFormat, LongRunsAndZeroTime) {
    const std::string hours = encoder::FormatProgressLine(1, 0, 0, 7265.5);
    EXPECT_NE(hours.find("time=7265.50 "), std::string::npos);
    const std::string start = encoder::FormatProgressLine(0, 0, 0, 0);
    EXPECT_NE(start.find("time=0.00 bitrate=   0.0kbits/s"), std::string::npos);
}

}  // namespace
