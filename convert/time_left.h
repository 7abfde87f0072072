#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <deque>

// How long a run has left, from the encoders' progress.

// The pace of one job: the seconds of its source done against the clock, over the last few
// seconds only, so that a pause or a slow start does not weigh on the estimate for long.
class JobPace {
  public:
    // Progress lines come at least twice a second; a longer silence is a pause (the
    // encoder was stopped), and the clock before it does not count.
    static constexpr qint64 kSilenceMs = 2000;
    // The span the speed is taken over: longer than the steps in which a chunked encoder
    // writes (about two seconds of picture).
    static constexpr qint64 kWindowMs = 8000;

    explicit JobPace(double durationSeconds = 0) : duration_(durationSeconds) {}

    // A progress line at clockMs (any steady clock): doneSeconds of the source converted.
    void Note(qint64 clockMs, double doneSeconds);
    double DoneSeconds() const { return done_; }
    // Source seconds converted per second, over the last few seconds; 0 while unknown.
    double Speed() const { return speed_; }
    // Seconds until this job is converted; negative while unknown.
    double SecondsLeft() const;

  private:
    struct Sample {
        qint64 ms;
        double done;
    };
    void UpdateSpeed();

    double duration_;
    double done_ = 0;
    double speed_ = 0;
    std::deque<Sample> samples_;
};

// What whole jobs really took per second of their source, by profile, kept across runs:
// encoder start, probing and the output check included.
class ProfileCosts {
  public:
    void JobDone(const QString& profileKey, double sourceSeconds, double clockSeconds);
    // Clock seconds per source second; negative when no job of that profile is known.
    double SecondsPerSourceSecond(const QString& profileKey) const;

  private:
    struct Total {
        double source = 0;
        double clock = 0;
    };
    QHash<QString, Total> totals_;
};

// The time the rest of a batch takes, with `jobsAtOnce` jobs side by side: what the running jobs
// have left, and the waiting source seconds at secondsPerSourceSecond (negative when
// unknown: then the running jobs' own pace stands for it). Negative when nothing is known.
double BatchSecondsLeft(const QList<double>& runningLeft, const QList<double>& runningSpeeds,
                        double waitingSourceSeconds, double secondsPerSourceSecond, int jobsAtOnce);

// "Converting 3 of 40 · 00:02:14 left for this file · 01:12:40 for all"; the parts whose
// time is unknown (negative) are left out.
QString TimeLeftText(int ordinal, int total, double fileLeft, double allLeft);
