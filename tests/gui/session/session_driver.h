#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "tests/gui/session/session_actions.h"

class SessionWorld;
class TestProgramFolder;

// How one session went: the first thing that did not hold, the action after which it was
// found, and what the actions did.
struct SessionResult {
    bool failed = false;
    QString problem;       // "check: what"
    int failedAfter = -1;  // index of the last action done before the problem was seen
    int actionsDone = 0;
    QStringList log;
    // The check that failed ("rows", "encoders", "answer", ...): a shorter list that fails
    // the same check is the same fault.
    QString Check() const { return problem.section(QLatin1Char(':'), 0, 0); }
};

struct SessionSetup {
    QString edition = QStringLiteral("video-converter");
    int atOnce = 1;  // the run's setting: 1..4, or kAtOnceAuto
    // The window must take the next action within this time of its due moment.
    int answerMs = 2000;
};

// Starts a fresh window on a fresh output folder, does the actions at their moments,
// checks everything after each one, and closes the window at the end.
SessionResult RunSession(const TestProgramFolder& folder, const SessionWorld& world,
                         const SessionSetup& setup, const SessionActions& actions);

// Cuts a failing list down to one that still fails the same check: halves, quarters, ...
// down to single actions, as long as the time allows. run repeats a session.
SessionActions ShrinkActions(SessionActions actions, const QString& check, qint64 deadlineMs,
                             const std::function<SessionResult(const SessionActions&)>& run);
