/*
 * Extracts ProbeReport fields from the encoder's text output, which arrives in chunks.
 * ReportBuffer::Append gathers decoded chunks and, once a line break is present, runs ParseReport
 * over everything buffered, then keeps only the text after the last break. ParseReport locates
 * lines through FindReportLine, which sees only CR-terminated segments, and cuts values out at
 * fixed offsets or around commas.
 */
#include "report_parser.h"

#include <QRegularExpression>

namespace {

const QString kKbs = QStringLiteral(" kb/s");

// "Video:" or "Audio:" lines: the codec name between the key and the first
// comma (empty when the comma is missing or comes first).
QString CodecName(const QString& segment, const QString& key) {
    const int a = segment.indexOf(key);
    const int c = segment.indexOf(QLatin1Char(','));
    // The codec starts one blank after the key: "Video: h264, yuv420p" gives "h264". The comma is
    // the segment's first, so a comma before the key also gives an empty name.
    const int from = a + key.size() + 1;
    if (a < 0 || c < from)
        return QString();
    return segment.mid(from, c - from);
}

// Text before the first comma, and the text after it; a part whose comma is
// missing is empty.
QString TakeUpToComma(QString& rest) {
    const int c = rest.indexOf(QLatin1Char(','));
    if (c < 0) {
        // Without a comma the remainder is dropped as well, so any later call also returns empty.
        rest.clear();
        return QString();
    }
    const QString part = rest.left(c);
    rest = rest.mid(c + 1);
    return part;
}

QString FrameSizeOf(const QString& segment) {
    const int v = segment.indexOf(QLatin1String("Video:"));
    const QString t = segment.mid(v, segment.size() - 1 - v);  // without the CR
    const int x = t.indexOf(QLatin1Char('x'));
    if (x < 0)
        return QString();
    // Walks back at most 10 characters to the blank before the width, and forward at most 10 to
    // the first non-ASCII-digit after the x. In "Video: h264, yuv420p, 1920x1080, ..." the blank
    // is 5 back and the comma 5 ahead, giving "1920x1080". The x used is the first one after the
    // key.
    int i = 11;
    for (int k = 1; k <= 10 && x - k >= 0; ++k)
        if (t[x - k] == QLatin1Char(' ')) {
            i = k;
            break;
        }
    int j = 11;
    for (int k = 1; k <= 10; ++k)
        if (x + k >= t.size() || !t[x + k].isDigit() || t[x + k].unicode() > '9') {
            j = k;
            break;
        }
    const int start = qMax(0, x - (i - 1));
    return t.mid(start, x - start + j);
}

}  // namespace

std::optional<QString> FindReportLine(const QString& text, const QString& key) {
    int start = 0;
    while (true) {
        const int cr = text.indexOf(QLatin1Char('\r'), start);
        if (cr < 0)
            return std::nullopt;
        const QString segment = text.mid(start, cr - start + 1);
        if (segment.contains(key))
            return segment;
        start = cr + 1;
    }
}

QString NumberBeforeKbs(const QString& text, const QString& key) {
    const std::optional<QString> s = FindReportLine(text, key);
    if (!s)
        return QString();
    const int p = s->indexOf(kKbs);
    if (p < 0)
        return QString();
    // "bitrate: 1411 kb/s" finds a blank 5 back and gives "1411"; with no blank within 10
    // characters, the 10 characters before " kb/s" are taken.
    for (int d = 1; d <= 10 && p - d >= 0; ++d)
        if (s->at(p - d) == QLatin1Char(' '))
            return s->mid(p - d + 1, d - 1);
    const int start = qMax(0, p - 10);
    return s->mid(start, p - start);
}

void ParseReport(const QString& b, ProbeReport& r) {
    const int duration = b.indexOf(QLatin1String("Duration:"));
    if (duration >= 0) {
        // Offset 10 skips "Duration:" and one blank; 8 characters give HH:MM:SS, and 11 add the
        // fraction.
        r.DurationText = b.mid(duration + 10, 8);
        r.DurationExact = b.mid(duration + 10, 11);
    }
    const int videoEnd = b.indexOf(QLatin1String("Video ends: "));
    if (videoEnd >= 0)
        r.VideoEndExact = b.mid(videoEnd + 12, 11);

    if (FindReportLine(b, QStringLiteral("bitrate:")))
        r.TotalBitrate = NumberBeforeKbs(b, QStringLiteral("bitrate:"));

    if (const std::optional<QString> video = FindReportLine(b, QStringLiteral("Video:"))) {
        r.VideoBitrate = NumberBeforeKbs(b, QStringLiteral("Video:"));
        r.FrameSize = FrameSizeOf(*video);
        // "[PAR 64:45 DAR 16:9]": how the picture is shown, whatever its pixels' shape.
        static const QRegularExpression dar(QStringLiteral(" DAR (\\d{1,6}):(\\d{1,6})\\]"));
        if (const QRegularExpressionMatch m = dar.match(*video); m.hasMatch())
            r.DisplayAspect = m.captured(1) + QLatin1Char(':') + m.captured(2);
        r.VideoFormat = CodecName(*video, QStringLiteral("Video:"));
        const int c = video->indexOf(QLatin1Char(','));
        // The text after the codec's comma, without the closing CR. Skipping three more commas
        // leaves the fourth part onward, leading blank included, as the frame rate; with fewer
        // commas, what follows the last one is kept.
        QString rest = c < 0 ? QString() : video->mid(c + 1, video->size() - 2 - c);
        for (int i = 0; i < 3; ++i) {
            const int next = rest.indexOf(QLatin1Char(','));
            if (next >= 0)
                rest = rest.mid(next + 1);
        }
        r.FrameRate = rest;
    }

    // "    Colour: HDR (PQ, BT.2020, 10-bit, 1000 nits)": said only of HDR pictures.
    if (const std::optional<QString> colour = FindReportLine(b, QStringLiteral("Colour: "))) {
        const int at = colour->indexOf(QLatin1String("Colour: "));
        r.Colour = colour->mid(at + 8).trimmed();
    }

    if (const std::optional<QString> audio = FindReportLine(b, QStringLiteral("Audio:"))) {
        r.AudioBitrate = NumberBeforeKbs(b, QStringLiteral("Audio:"));
        r.AudioFormat = CodecName(*audio, QStringLiteral("Audio:"));
        const int c = audio->indexOf(QLatin1Char(','));
        QString rest = c < 0 ? QString() : audio->mid(c + 1, audio->size() - 2 - c);
        // With "Audio: aac, 44100 Hz, stereo, ..." these become " 44100 Hz" and " stereo".
        r.SampleRate = TakeUpToComma(rest);
        r.Channels = TakeUpToComma(rest);
    }
}

void ReportBuffer::Append(const QByteArray& chunk, ProbeReport& report) {
    // Text stops at a NUL byte, as a C string would.
    const int nul = chunk.indexOf('\0');
    buffer_ += QString::fromLocal8Bit(nul < 0 ? chunk : chunk.left(nul));

    // Nothing is parsed until the buffer holds a CR or LF. Everything up to the last break is then
    // discarded; values found earlier stay in the report, because ParseReport assigns only what it
    // finds.
    int last = -1;
    for (int i = buffer_.size() - 1; i >= 0; --i)
        if (buffer_[i] == QLatin1Char('\r') || buffer_[i] == QLatin1Char('\n')) {
            last = i;
            break;
        }
    if (last < 0)
        return;
    ParseReport(buffer_, report);
    if (buffer_[last] == QLatin1Char('\r') && last + 1 < buffer_.size() &&
        buffer_[last + 1] == QLatin1Char('\n'))
        ++last;
    buffer_ = buffer_.mid(last + 1);
}
