/*
 * Checks how a finished output is judged against its job. ExpectedOutput derives the promised
 * streams and length from a job's profile options, its source's streams and its duration.
 * OutputShortfall compares a parsed probe report with that expectation and returns an empty string
 * when the output passes, or else a reason.
 */
#include <gtest/gtest.h>

#include "convert/output_check.h"
#include "probe/report_parser.h"

namespace {

ProbeReport Report(const char* duration, bool video, bool audio) {
    // Builds a minimal probe text with CRLF line ends and runs it through the real ParseReport, so
    // each test controls only the duration and which streams exist.
    QString text = QStringLiteral("  Duration: %1, start: 0.000000, bitrate: 900 kb/s\r\n")
                       .arg(QLatin1String(duration));
    if (video)
        text += "    Stream #0.0: Video: mpeg4, yuv420p, 320x240, 800 kb/s, 25.00 tb(r)\r\n";
    if (audio)
        text += "    Stream #0.1: Audio: mp3, 44100 Hz, stereo, s16, 128 kb/s\r\n";
    ProbeReport r;
    ParseReport(text, r);
    return r;
}

JobTemplate Job(const QString& options, bool sourceHasAudio, qint64 seconds) {
    JobTemplate job;
    job.ProfileOptions = options;
    job.SourceHasAudio = sourceHasAudio;
    job.DurationSeconds = seconds;
    return job;
}

}  // namespace

TEST(OutputCheck, StreamsThatTheJobPromises) {
    const OutputExpectation film = ExpectedOutput(Job(" -f avi -vcodec mpeg4", true, 2));
    EXPECT_EQ(OutputShortfall(Report("00:00:02.00", true, true), film), "");
    EXPECT_EQ(OutputShortfall(Report("00:00:02.00", true, false), film), "the output has no sound");
    EXPECT_EQ(OutputShortfall(Report("00:00:02.00", false, true), film), "the output has no video");
    // A silent source, or a profile that drops the sound or the picture.
    EXPECT_EQ(OutputShortfall(Report("00:00:02.00", true, false),
                              ExpectedOutput(Job(" -f avi", false, 2))),
              "");
    EXPECT_EQ(OutputShortfall(Report("00:00:02.00", false, true),
                              ExpectedOutput(Job(" -vn -f mp3 -acodec libmp3lame", true, 2))),
              "");
    // A sound file converted with a film profile gives sound alone.
    JobTemplate song = Job(" -f avi -vcodec mpeg4", true, 2);
    song.SourceHasVideo = false;
    EXPECT_EQ(OutputShortfall(Report("00:00:02.00", false, true), ExpectedOutput(song)), "");
    // A report that parsed nothing counts as unreadable rather than as missing streams.
    EXPECT_EQ(OutputShortfall(ProbeReport{}, film), "the output cannot be read");
}

TEST(OutputCheck, AtLeastNinetyPercentOfTheJobsLength) {
    const OutputExpectation e = ExpectedOutput(Job(" -f avi", true, 20));
    // For a 20-second job, 18.00 s passes. At 17.99 s the reason shows the seconds truncated, as
    // 00:00:17 of 00:00:20.
    EXPECT_EQ(OutputShortfall(Report("00:00:18.00", true, true), e), "");
    EXPECT_EQ(OutputShortfall(Report("00:00:17.99", true, true), e),
              "the source ends at 00:00:17 of its 00:00:20");
    EXPECT_EQ(OutputShortfall(Report("N/A", true, true), e), "the output's length is unknown");
    // 1 h, 2 min and 3.5 s is 3600 + 120 + 3.5 = 3723.5 seconds.
    EXPECT_DOUBLE_EQ(ReportSeconds("01:02:03.50"), 3723.5);
    // A disc title is converted from after its lead-in.
    JobTemplate title = Job(" -f avi", true, 20);
    title.DiscRange = true;
    // With DiscRange set, the bar for the same 20 seconds drops to 15.30 s: 15.30 passes and 15.29
    // fails.
    EXPECT_EQ(OutputShortfall(Report("00:00:15.30", true, true), ExpectedOutput(title)), "");
    EXPECT_NE(OutputShortfall(Report("00:00:15.29", true, true), ExpectedOutput(title)), "");
    // A job of unknown length is not judged by it.
    EXPECT_EQ(OutputShortfall(Report("N/A", true, true), ExpectedOutput(Job(" -f avi", true, 0))),
              "");
}
