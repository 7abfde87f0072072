#include "convert/time_left.h"

#include <algorithm>
#include <cmath>

#include "sources/clock.h"

namespace {
// Less than this between the first and the last sample says little about the speed.
constexpr qint64 kLeastSpanMs = 1500;
}  // namespace

void JobPace::Note(qint64 clockMs, double doneSeconds) {
    if (!samples_.empty() && clockMs - samples_.back().ms > kSilenceMs) {
        // After a pause the speed goes on from where it was until the new samples tell.
        samples_.clear();
    }
    done_ = std::max(done_, doneSeconds);
    samples_.push_back({clockMs, done_});
    while (samples_.size() > 2 && clockMs - samples_[1].ms >= kWindowMs)
        samples_.pop_front();
    UpdateSpeed();
}

void JobPace::UpdateSpeed() {
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    const qint64 span = last.ms - first.ms;
    if (span >= kLeastSpanMs)
        speed_ = (last.done - first.done) * 1000.0 / static_cast<double>(span);
}

double JobPace::SecondsLeft() const {
    if (speed_ <= 0 || duration_ <= 0)
        return -1;
    return std::max(0.0, duration_ - done_) / speed_;
}

void ProfileCosts::JobDone(const QString& profileKey, double sourceSeconds, double clockSeconds) {
    if (sourceSeconds <= 0 || clockSeconds <= 0)
        return;
    Total& total = totals_[profileKey];
    total.source += sourceSeconds;
    total.clock += clockSeconds;
}

double ProfileCosts::SecondsPerSourceSecond(const QString& profileKey) const {
    const auto it = totals_.constFind(profileKey);
    return it == totals_.constEnd() ? -1 : it->clock / it->source;
}

double BatchSecondsLeft(const QList<double>& runningLeft, const QList<double>& runningSpeeds,
                        double waitingSourceSeconds, double secondsPerSourceSecond,
                        int jobsAtOnce) {
    double perSourceSecond = secondsPerSourceSecond;
    if (perSourceSecond < 0) {
        // No job of this profile has finished yet: the running ones' pace stands for it.
        double sum = 0;
        int known = 0;
        for (double speed : runningSpeeds)
            if (speed > 0) {
                sum += 1.0 / speed;
                ++known;
            }
        if (known > 0)
            perSourceSecond = sum / known;
    }
    double work = 0, longest = 0;
    for (double left : runningLeft) {
        if (left < 0)
            return -1;
        work += left;
        longest = std::max(longest, left);
    }
    if (waitingSourceSeconds > 0) {
        if (perSourceSecond < 0)
            return -1;
        work += waitingSourceSeconds * perSourceSecond;
    }
    // Each job's pace was measured while it shared the machine with the others.
    return std::max(longest, work / std::max(1, jobsAtOnce));
}

QString TimeLeftText(int ordinal, int total, double fileLeft, double allLeft) {
    QString text = QStringLiteral("Converting %1 of %2").arg(ordinal).arg(total);
    const QString separator = QStringLiteral(" \u00b7 ");
    if (fileLeft >= 0)
        text +=
            separator + FormatClock(std::llround(fileLeft)) + QStringLiteral(" left for this file");
    if (allLeft >= 0)
        text += separator + FormatClock(std::llround(allLeft)) +
                (fileLeft >= 0 ? QStringLiteral(" for all") : QStringLiteral(" left for all"));
    return text;
}
