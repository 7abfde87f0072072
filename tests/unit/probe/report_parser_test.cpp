/*
 * Tests the encoder report parser and the source record built from it. ReportBuffer.Append takes
 * the encoder's console output in chunks and fills a ProbeReport. NumberBeforeKbs and
 * FindReportLine cut values out of CR-ended segments, and MakeSourceRecord turns a report into a
 * SourceInfo with derived bitrates and defaults. kReport is a fixed four-line report that
 * ExpectFullReport checks field by field; it is reused for whole, split and byte-wise input and
 * for a ProbeSource run against a fake encoder script.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "probe/probe_source.h"
#include "probe/report_parser.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Lines end in CR LF. Segments end at CR, so most fields are only found with these endings.
const QByteArray kReport =
    "Input #0, avi, from 'clip.avi':\r\n"
    "  Duration: 00:01:23.45, start: 0.000000, bitrate: 1463 kb/s\r\n"
    "    Stream #0.0: Video: mpeg4, yuv420p, 640x480 [PAR 1:1 DAR 4:3], 1200 kb/s, 25.00 tb(r)\r\n"
    "    Stream #0.1: Audio: mp3, 44100 Hz, stereo, s16, 128 kb/s\r\n";

// One buffer receives every chunk in order, so a value split across chunks must be joined inside
// ReportBuffer.
ProbeReport Parse(const QList<QByteArray>& chunks) {
    ProbeReport report;
    ReportBuffer buffer;
    for (const QByteArray& chunk : chunks)
        buffer.Append(chunk, report);
    return report;
}

void ExpectFullReport(const ProbeReport& r) {
    // Duration keeps hours, minutes and seconds and drops the hundredths.
    EXPECT_EQ(r.DurationText, "00:01:23");
    EXPECT_EQ(r.TotalBitrate, "1463");
    EXPECT_EQ(r.VideoBitrate, "1200");
    EXPECT_EQ(r.AudioBitrate, "128");
    EXPECT_EQ(r.FrameSize, "640x480");
    EXPECT_EQ(r.VideoFormat, "mpeg4");
    // Frame rate, sample rate and channels keep the blank that follows their comma.
    EXPECT_EQ(r.FrameRate, " 25.00 tb(r)");
    EXPECT_EQ(r.AudioFormat, "mp3");
    EXPECT_EQ(r.SampleRate, " 44100 Hz");
    EXPECT_EQ(r.Channels, " stereo");
}

}  // namespace

TEST(ReportParser, ReadsEveryValueOfAWholeReport) {
    ExpectFullReport(Parse({kReport}));
}

TEST(ReportParser, ChunkBoundariesAnywhereKeepEveryValue) {
    // Every split point, also inside "Video:", inside a number and between CR and LF.
    for (int cut = 1; cut < kReport.size(); cut += 3) {
        SCOPED_TRACE(cut);
        ExpectFullReport(Parse({kReport.left(cut), kReport.mid(cut)}));
    }
    // One byte at a time.
    QList<QByteArray> bytes;
    // Single bytes put every token across chunk edges.
    for (char c : kReport)
        bytes << QByteArray(1, c);
    ExpectFullReport(Parse(bytes));
}

TEST(ReportParser, LinesEndingInLineFeedAloneAreNoSegments) {
    QByteArray lf = kReport;
    lf.replace("\r\n", "\n");
    const ProbeReport r = Parse({lf});
    EXPECT_EQ(r.DurationText, "00:01:23");  // found anywhere in the buffer
    // With no CR the segment-based fields stay empty.
    EXPECT_EQ(r.TotalBitrate, "");
    EXPECT_EQ(r.FrameSize, "");
    EXPECT_EQ(r.AudioFormat, "");
    ProbeReport copy = r;
    // A report with an empty total bitrate gives no record.
    EXPECT_FALSE(MakeSourceRecord("x", copy).has_value());
}

TEST(ReportParser, TheFirstXAfterVideoIsTheSize) {
    // The first "x" after "Video:" is inside "xvid", so the size comes out as "x". The line has no
    // kb/s, so the video rate stays empty.
    const ProbeReport r = Parse({"  Stream #0.0: Video: xvid, yuv420p, 320x240, 25.00 tb(r)\r\n"});
    EXPECT_EQ(r.FrameSize, "x");
    EXPECT_EQ(r.VideoFormat, "xvid");
    EXPECT_EQ(r.VideoBitrate, "");
}

TEST(ReportParser, NumbersBeforeKbs) {
    // The number must stand before " kb/s" in a segment ended by CR.
    EXPECT_EQ(NumberBeforeKbs("a, bitrate: 99 kb/s\r", "bitrate:"), "99");
    EXPECT_EQ(NumberBeforeKbs("a, bitrate: 99 kb/s", "bitrate:"), "");  // no segment
    EXPECT_EQ(NumberBeforeKbs("Video: h264, 320x240\r", "Video:"), "");
    // Ten characters and no blank: the ten before " kb/s".
    EXPECT_EQ(NumberBeforeKbs("x:12345678901234 kb/s\r", "x:"), "5678901234");
    // FindReportLine returns the whole CR-ended segment that holds the key, CR included; a key
    // found in no segment gives no value.
    EXPECT_EQ(FindReportLine("one\rtwo Video:\rthree", "Video:"), QString("two Video:\r"));
    EXPECT_FALSE(FindReportLine("one\rtwo\r", "three").has_value());
}

TEST(ReportParser, CommaRulesOfTheStreamLines) {
    const ProbeReport r =
        Parse({"Stream #0.1: Audio: pcm_s16le, 22050 Hz\r\n"
               "Stream #0.0: Video: h264, yuv420p, 320x240\r\n"});
    EXPECT_EQ(r.AudioFormat, "pcm_s16le");
    EXPECT_EQ(r.SampleRate, "");  // its closing comma is missing
    EXPECT_EQ(r.Channels, "");
    EXPECT_EQ(r.VideoFormat, "h264");
    EXPECT_EQ(r.FrameSize, "320x240");
    EXPECT_EQ(r.FrameRate, " 320x240");  // fewer than three more commas: the rest stays
}

TEST(SourceRecord, DerivesMissingRatesAndDefaults) {
    // Total 1000 minus audio 200 leaves 800 for video, and the frame size falls back to 320x240
    // when the report has none.
    ProbeReport r;
    r.TotalBitrate = "1000";
    r.AudioBitrate = "200";
    std::optional<SourceInfo> info = MakeSourceRecord("/a.avi", r);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->VideoBitrate, "800");
    EXPECT_EQ(info->AudioBitrate, "200");
    EXPECT_EQ(info->FrameSize, "320x240");
    EXPECT_EQ(info->SourcePath, "/a.avi");

    r = ProbeReport{};
    r.TotalBitrate = "1000";
    r.VideoBitrate = "900";
    // 1000 - 900 leaves 100 for audio.
    EXPECT_EQ(MakeSourceRecord("b", r)->AudioBitrate, "100");

    r = ProbeReport{};
    r.TotalBitrate = "500";  // neither stream rate: video takes it all, audio the default
    info = MakeSourceRecord("c", r);
    EXPECT_EQ(info->VideoBitrate, "500");
    EXPECT_EQ(info->AudioBitrate, "128");

    // With "N/A" video and zero audio, both rates come from the defaults, 768 and 128, not from
    // the total of 700.
    r = ProbeReport{};
    r.TotalBitrate = "700";
    r.VideoBitrate = "N/A";
    r.AudioBitrate = "0";
    info = MakeSourceRecord("d", r);
    EXPECT_EQ(info->VideoBitrate, "768");
    EXPECT_EQ(info->AudioBitrate, "128");

    // A total that is empty, holds letters or has a fraction gives no record at all.
    for (const char* total : {"", "12a", "kb", "1.5"}) {
        r = ProbeReport{};
        r.TotalBitrate = total;
        EXPECT_FALSE(MakeSourceRecord("e", r).has_value()) << total;
    }
}

TEST(SourceRecord, QuoteArgOnlyAroundBlanks) {
    // Only a path containing a blank is wrapped in double quotes.
    EXPECT_EQ(QuoteArg("/a/b.avi"), "/a/b.avi");
    EXPECT_EQ(QuoteArg("/a b/c.avi"), "\"/a b/c.avi\"");
}

TEST(ProbeSource, AnEncoderThatCannotStartLeavesNoValuesOfTheLastFile) {
    int argc = 0;
    // ProbeSource runs a real process, so this test builds its own QCoreApplication.
    QCoreApplication app(argc, nullptr);
    QTemporaryDir dir;
    const QString fake = dir.filePath("fake-encoder.sh");
    QFile script(fake);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The fake encoder ignores its arguments and prints report.txt from its own folder, so the
    // probe reads kReport through a real process.
    script.write("#!/bin/sh\ncat \"$(dirname \"$0\")/report.txt\"\n");
    script.close();
    // The execute bit is what lets the script start.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile report(dir.filePath("report.txt"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write(kReport);
    report.close();

    ProbeSource probe;
    // Waits up to ten seconds for Finished. The Running check skips the loop when the probe has
    // already ended, because Finished would then never come.
    auto runToEnd = [&] {
        QEventLoop loop;
        QObject::connect(&probe, &ProbeSource::Finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        if (probe.Running())
            loop.exec();
    };
    probe.Start(fake, dir.path(), "whatever");
    runToEnd();
    ExpectFullReport(probe.Report());

    // A path that does not exist means the encoder cannot start. The report must then be empty and
    // not keep the values of the first run.
    probe.Start(dir.filePath("no-such-encoder"), dir.path(), "other");
    runToEnd();
    EXPECT_FALSE(probe.Running());
    EXPECT_EQ(probe.Report().TotalBitrate, "");
    EXPECT_EQ(probe.Report().FrameSize, "");
    EXPECT_EQ(probe.Report().DurationText, "");
}
