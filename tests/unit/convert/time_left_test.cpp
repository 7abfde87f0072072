#include <gtest/gtest.h>

#include "convert/progress.h"
#include "convert/time_left.h"

namespace {

// An encoder's progress line as it prints one, after `done` seconds of its output.
QString Line(double done) {
    return QStringLiteral("frame=%1 fps= 50 size=%2kB time=%3 bitrate= 800.0kbits/s")
        .arg(static_cast<int>(done * 25), 5)
        .arg(static_cast<int>(done * 100), 8)
        .arg(done, 0, 'f', 2);
}

// Feeds lines every 400 ms from clockMs on while `speed` seconds of source go by per second;
// returns the clock after the last one.
qint64 Feed(JobPace& pace, qint64 clockMs, double& done, double speed, double seconds) {
    for (double t = 0; t < seconds; t += 0.4) {
        clockMs += 400;
        done += speed * 0.4;
        pace.Note(clockMs, ProgressTime(Line(done)));
    }
    return clockMs;
}

}  // namespace

TEST(TimeLeft, APauseDoesNotSpoilTheEstimate) {
    JobPace pace(120);
    double done = 0;
    EXPECT_LT(pace.SecondsLeft(), 0);  // nothing known yet
    qint64 clock = Feed(pace, 0, done, 2.0, 10);
    EXPECT_NEAR(pace.SecondsLeft(), (120 - 20) / 2.0, 1.0);
    // Paused for a minute: no lines. Right after, and a few seconds on, the pace is the one
    // before the pause (from the start it would be a third of it).
    clock += 60000;
    pace.Note(clock, ProgressTime(Line(done)));
    EXPECT_NEAR(pace.SecondsLeft(), (120 - 20) / 2.0, 1.0);
    clock = Feed(pace, clock, done, 2.0, 4);
    EXPECT_NEAR(pace.SecondsLeft(), (120 - done) / 2.0, 1.0);
    EXPECT_EQ(TimeLeftText(3, 40, pace.SecondsLeft(), 4360),
              QStringLiteral("Converting 3 of 40 \u00b7 00:00:46 left for this file \u00b7 "
                             "01:12:40 for all"));
    EXPECT_EQ(TimeLeftText(1, 2, -1, -1), QStringLiteral("Converting 1 of 2"));
}

TEST(TimeLeft, ASpeedChangeHalfWayTakesOverWithinTheWindow) {
    JobPace pace(60);
    double done = 0;
    qint64 clock = Feed(pace, 0, done, 4.0, 7.6);  // half of the source, fast
    EXPECT_NEAR(pace.Speed(), 4.0, 0.1);
    clock = Feed(pace, clock, done, 1.0, 10);  // the other half at a quarter of the pace
    // From the start it would be 40 s in 17.6 s: 2.3 per second, 9 s left instead of 20.
    EXPECT_NEAR(pace.Speed(), 1.0, 0.1);
    EXPECT_NEAR(pace.SecondsLeft(), 60 - done, 1.5);
}

TEST(TimeLeft, TheBatchCountsWhatFinishedJobsOfItsProfileTook) {
    ProfileCosts costs;
    EXPECT_LT(costs.SecondsPerSourceSecond("divx"), 0);
    costs.JobDone("divx", 6, 3);  // encoder start and output check included
    costs.JobDone("divx", 6, 4);
    costs.JobDone("flv", 6, 1);
    EXPECT_DOUBLE_EQ(costs.SecondsPerSourceSecond("divx"), 7.0 / 12);
    // Two running jobs with 2 and 4 s left, 60 s of source waiting: (2 + 4 + 35) / 2.
    EXPECT_NEAR(BatchSecondsLeft({2, 4}, {1.5, 1.5}, 60, costs.SecondsPerSourceSecond("divx"), 2),
                20.5, 0.01);
    // No finished job of the profile yet: the running jobs' pace stands for it.
    EXPECT_NEAR(BatchSecondsLeft({2, 4}, {2, 2}, 60, -1, 2), 18, 0.01);
    // The longest running job bounds it from below.
    EXPECT_NEAR(BatchSecondsLeft({30, 1}, {2, 2}, 0, -1, 2), 30, 0.01);
    EXPECT_LT(BatchSecondsLeft({-1}, {0}, 60, -1, 1), 0);
}
