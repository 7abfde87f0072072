#include "convert/at_once.h"

#include <QStringList>
#include <algorithm>

namespace {

// Measured with bench/window (tools/bench batch) on two cores; see the root README.
// Below this length the encoder's start, the probing of the source, the first and last
// seconds and the output check weigh as much as the conversion, and they leave cores idle.
constexpr qint64 kShortSeconds = 30;
// Pictures this small cost little to encode beside decoding the source.
constexpr qint64 kSmallPixels = 320 * 240;

// Video encoders that keep one core busy and are never split into chunks by default.
const QStringList kSingleThreadEncoders = {"msmpeg4", "msmpeg4v3", "h261", "cinepak",
                                           "roq",     "snow",      "svq1"};

// The value after the last occurrence of an option; empty when it is not there.
QString LastValueOf(const QStringList& words, const QString& option) {
    for (int i = words.size() - 2; i >= 0; --i)
        if (words[i] == option)
            return words[i + 1];
    return {};
}

// The pixels of the pictures the job makes; 0 when it does not say. A size among the
// profile's own options comes after the chosen one, and the encoder takes the last.
qint64 PixelsOf(const JobTemplate& job, const QStringList& profileWords) {
    const QString size = LastValueOf(profileWords, QStringLiteral("-s"));
    if (size.isEmpty())
        return job.Size ? qint64{job.Size->width} * job.Size->height : 0;
    const int x = size.indexOf(QLatin1Char('x'));
    if (x <= 0)
        return 0;
    return size.left(x).toLongLong() * size.mid(x + 1).toLongLong();
}

}  // namespace

JobLoad LoadOfJob(const JobTemplate& job) {
    // A disc gives its best read in one place; two ranges at once would make it seek.
    if (job.DiscRange)
        return JobLoad::Whole;
    const QStringList words = ProfileWords(job);
    if (!job.SourceHasVideo || words.contains(QStringLiteral("-vn")))
        return JobLoad::Light;
    if (job.DurationSeconds > 0 && job.DurationSeconds < kShortSeconds)
        return JobLoad::Light;
    const qint64 pixels = PixelsOf(job, words);
    if (pixels > 0 && pixels <= kSmallPixels)
        return JobLoad::Light;
    if (kSingleThreadEncoders.contains(LastValueOf(words, QStringLiteral("-vcodec"))))
        return JobLoad::Light;
    return JobLoad::Whole;
}

int JobsAtOnce(int atOnce, int cores) {
    // The window offers 1 to 4; the headless command may ask for more on a larger machine.
    if (atOnce != kAtOnceAuto)
        return std::max(atOnce, 1);
    return std::clamp(cores, 1, kMostAtOnce);
}

bool MayStartBeside(int atOnce, int cores, JobLoad next, const QList<JobLoad>& running) {
    if (running.size() >= JobsAtOnce(atOnce, cores))
        return false;
    if (atOnce != kAtOnceAuto || running.isEmpty())
        return true;
    return next == JobLoad::Light && !running.contains(JobLoad::Whole);
}

void LimitCores(JobTemplate& job, int jobsAtOnce, int cores) {
    // One job at a time has every core.
    if (jobsAtOnce > 1)
        job.Cores = std::max(1, cores / jobsAtOnce);
}
