#include "output_check.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "sources/clock.h"

namespace {

constexpr double kShortestShare = 0.9;
// A title of a disc is read from after its lead-in (the short first cells and
// 300 sectors more), and the picture starts at the first group of pictures
// that decodes there: seconds the listed length includes but the output cannot.
constexpr double kDiscStartSeconds = 3;

}  // namespace

OutputExpectation ExpectedOutput(const JobTemplate& job) {
    // Only a profile's own options drop the picture or the sound.
    const QStringList words = ProfileWords(job);
    OutputExpectation e;
    e.video = job.SourceHasVideo && !words.contains(QStringLiteral("-vn"));
    e.audio = job.SourceHasAudio && !words.contains(QStringLiteral("-an"));
    const double length = job.DiscRange ? qMax(0.0, job.DurationSeconds - kDiscStartSeconds)
                                        : static_cast<double>(job.DurationSeconds);
    e.minimumSeconds = length * kShortestShare;
    e.lengthSeconds = length;
    return e;
}

QString SetAsideIncomplete(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return QString();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    for (int n = 1; n < 1000; ++n) {
        const QString name =
            n == 1 ? QStringLiteral("%1 (incomplete)%2").arg(base, suffix)
                   : QStringLiteral("%1 (incomplete %2)%3").arg(base).arg(n).arg(suffix);
        if (QFileInfo::exists(name))
            continue;
        // rename never replaces a file that is there; failing otherwise (a read-only
        // folder, a name too long), no other name would do better.
        return QFile::rename(path, name) ? name : QString();
    }
    return QString();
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
        // Said as the source's length is said; the source ending early is the usual cause.
        if (seconds < expected.minimumSeconds)
            return QStringLiteral("the source ends at %1 of its %2")
                .arg(FormatClock(static_cast<qint64>(seconds)),
                     FormatClock(static_cast<qint64>(expected.lengthSeconds)));
        // The container's length is that of its longest stream: a picture
        // that stops early behind sound that runs on is seen only here. A
        // report that cannot tell where the picture ends is not held against
        // the output.
        const double pictureSeconds = ReportSeconds(output.VideoEndExact);
        if (expected.video && pictureSeconds >= 0 && pictureSeconds < expected.minimumSeconds)
            return QStringLiteral("the picture ends at %1 of its %2")
                .arg(FormatClock(static_cast<qint64>(pictureSeconds)),
                     FormatClock(static_cast<qint64>(expected.lengthSeconds)));
    }
    return QString();
}
