/*
 * Turns a parsed probe report into a job-row record. Integer checks decide whether there is a
 * record at all, missing stream bit rates are derived from the total, and fixed defaults fill
 * whatever stays unusable. QuoteArg wraps a text for a command line.
 */
#include "probe_report.h"

namespace {

bool IsInteger(const QString& text, qint64* value = nullptr) {
    // At most 18 characters keeps any accepted number inside qint64, so toLongLong cannot
    // overflow; a lone sign passes the loop but fails the conversion.
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool sign = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

QString IntegerOr(const QString& text, const char* fallback) {
    qint64 v = 0;
    return IsInteger(text, &v) ? QString::number(v) : QLatin1String(fallback);
}

}  // namespace

std::optional<SourceInfo> MakeSourceRecord(const QString& path, ProbeReport& r) {
    qint64 total = 0;
    if (!IsInteger(r.TotalBitrate, &total))
        return std::nullopt;

    qint64 v = 0;
    qint64 a = 0;
    // Video is filled before audio, so audio can be derived from it: total 1000 with audio 128
    // gives video 872. With both empty, video takes the total and audio becomes 0, which the check
    // below turns into 128.
    if (r.VideoBitrate.isEmpty()) {
        if (r.AudioBitrate.isEmpty())
            r.VideoBitrate = r.TotalBitrate;
        else
            r.VideoBitrate =
                IsInteger(r.AudioBitrate, &a) ? QString::number(total - a) : QStringLiteral("768");
    }
    if (r.AudioBitrate.isEmpty()) {
        if (r.VideoBitrate.isEmpty())
            r.AudioBitrate = QStringLiteral("128");
        else
            r.AudioBitrate =
                IsInteger(r.VideoBitrate, &v) ? QString::number(total - v) : QStringLiteral("128");
    }
    if (r.AudioBitrate == QLatin1String("0"))
        r.AudioBitrate = QStringLiteral("128");
    if (r.FrameSize.isEmpty())
        r.FrameSize = QStringLiteral("320x240");

    SourceInfo info;
    info.SourcePath = path;
    info.FrameSize = r.FrameSize;
    info.DurationText = r.DurationText;
    info.VideoBitrate = IntegerOr(r.VideoBitrate, "768");
    info.AudioBitrate = IntegerOr(r.AudioBitrate, "128");
    info.VideoFormat = r.VideoFormat;
    info.AudioFormat = r.AudioFormat;
    info.SampleRate = r.SampleRate;
    info.Channels = r.Channels;
    info.FrameRate = r.FrameRate;
    info.DisplayAspect = r.DisplayAspect;
    info.Colour = r.Colour;
    return info;
}

QString QuoteArg(const QString& text) {
    return text.contains(QLatin1Char(' ')) ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}
