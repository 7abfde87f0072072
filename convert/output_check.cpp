#include "output_check.h"

#include <QStringList>

namespace {
constexpr double kShortestShare = 0.9;
}

OutputExpectation ExpectedOutput(const JobTemplate& job) {
    const QStringList args = ArgumentList(job);
    OutputExpectation e;
    e.video = !args.contains(QStringLiteral("-vn"));
    e.audio = job.SourceHasAudio && !args.contains(QStringLiteral("-an"));
    e.minimumSeconds = job.DurationSeconds > 0 ? job.DurationSeconds * kShortestShare : 0;
    return e;
}

double ReportSeconds(const QString& exact) {
    const QStringList parts = exact.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return -1;
    bool okH = false, okM = false, okS = false;
    const int hours = parts[0].toInt(&okH);
    const int minutes = parts[1].toInt(&okM);
    const double seconds = parts[2].toDouble(&okS);
    if (!okH || !okM || !okS || hours < 0 || minutes < 0 || seconds < 0)
        return -1;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

QString OutputShortfall(const ProbeReport& output, const OutputExpectation& expected) {
    if (output.TotalBitrate.isEmpty() && output.DurationText.isEmpty())
        return QStringLiteral("the output cannot be read");
    if (expected.video && output.VideoFormat.isEmpty())
        return QStringLiteral("the output has no video");
    if (expected.audio && output.AudioFormat.isEmpty())
        return QStringLiteral("the output has no sound");
    if (expected.minimumSeconds > 0) {
        const double seconds = ReportSeconds(output.DurationExact);
        if (seconds < 0)
            return QStringLiteral("the output's length is unknown");
        if (seconds < expected.minimumSeconds)
            return QStringLiteral("the output lasts %1 s of %2 s")
                .arg(seconds)
                .arg(expected.minimumSeconds / kShortestShare);
    }
    return QString();
}
