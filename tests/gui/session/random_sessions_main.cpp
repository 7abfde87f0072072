// Random user sessions against the real window: every action a user can reach, by pointer
// and keyboard, at random moments, with the program's rules checked after each one.
//   random_sessions_tests --seeds 1,2,3 [--actions N]     fixed sessions (the everyday run)
//   random_sessions_tests --minutes M [--actions N]       fresh seeds for M minutes
//   random_sessions_tests --replay "AddFiles:3@0 Clear:0@120 ..." [--edition E] [--at-once N]
// A failing session prints its seed and actions, then a shrunk list that still fails, ready
// for --replay and for the regression tests. Exit status 1 when a session failed.
#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <cstdio>

#include "convert/at_once.h"
#include "tests/gui/session/session_driver.h"
#include "tests/gui/session/session_world.h"
#include "tests/gui/support/test_program_folder.h"

namespace {

// Flushes after each line, so every line is out before the next session runs, even if that session
// never returns.
void Say(const QString& text) {
    std::fprintf(stdout, "%s\n", qUtf8Printable(text));
    std::fflush(stdout);
}

// Sessions alternate between the general edition and the DVD edition, and between the
// run's settings.
SessionSetup SetupOfSeed(uint64_t seed, int answerMs) {
    static const QStringList editions = {QStringLiteral("video-converter"),
                                         QStringLiteral("dvd-video-converter")};
    static const int atOnce[] = {1, 2, kAtOnceAuto};
    SessionSetup setup;
    setup.edition = editions[static_cast<int>(seed % 2)];
    // The edition comes from bit 0 and at-once from (seed / 2) % 3, so seeds 0 to 5 give general
    // 1, DVD 1, general 2, DVD 2, general Auto, DVD Auto, and seed 6 starts the cycle again.
    setup.atOnce = atOnce[(seed / 2) % 3];
    setup.answerMs = answerMs;
    return setup;
}

QString SetupText(const SessionSetup& setup) {
    // Gives the options a --replay run needs to rebuild the same setup.
    return QStringLiteral("--edition %1 --at-once %2").arg(setup.edition).arg(setup.atOnce);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Sessions open and close windows one after another; without this, closing a session's window
    // could quit the application.
    app.setQuitOnLastWindowClosed(false);
    QCommandLineParser parser;
    parser.addOptions({
        {"seeds", "Comma-separated seeds.", "list"},
        {"minutes", "Run fresh seeds for this long.", "minutes"},
        {"actions", "Actions per session (default 30).", "count", "30"},
        {"replay", "One session of these actions.", "actions"},
        {"edition", "Edition of a replayed session.", "name", "video-converter"},
        {"at-once", "The run's at-once setting of a replayed session (0: Auto).", "n", "1"},
        {"answer-ms", "Longest wait for the window (default 2000).", "ms", "2000"},
        {"shrink-minutes", "Time for shrinking a failing session (default 4).", "minutes", "4"},
        {"verbose", "Print every action done."},
    });
    // Unknown options or --help end the program here.
    parser.process(app);
    const int answerMs = parser.value("answer-ms").toInt();
    const int count = parser.value("actions").toInt();

    SessionWorld world;
    TestProgramFolder folder;
    // Exit status 2 means the run could not be set up, apart from 1 for a failed session.
    if (!folder.IsValid() || !world.Make()) {
        Say("random sessions: could not set up: " + world.Problem());
        return 2;
    }

    // Prints a session's log under --verbose or on failure. For a failure it also names the
    // failing action, or start when none ran. It then cuts the list after that action, shrinks it
    // by rerunning candidates under the same setup, and prints a ready --replay line.
    auto report = [&](const SessionResult& r, const SessionSetup& setup,
                      const SessionActions& actions) {
        if (parser.isSet("verbose") || r.failed)
            for (int i = 0; i < r.log.size(); ++i)
                Say(QStringLiteral("  %1. %2").arg(i + 1).arg(r.log[i]));
        if (!r.failed)
            return;
        Say(QStringLiteral("FAILED after action %1 (%2): %3")
                .arg(r.failedAfter + 1)
                .arg(r.failedAfter >= 0 ? actions[static_cast<size_t>(r.failedAfter)].Text()
                                        : "start")
                .arg(r.problem));
        // For 30 actions failing after index 12 this keeps the first 13; the min keeps a
        // failedAfter past the end from reading beyond the list.
        SessionActions failing(
            actions.begin(),
            actions.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(actions.size()),
                                                       r.failedAfter + 1));
        if (failing.empty())
            return;
        Say(QStringLiteral("shrinking %1 actions ...").arg(failing.size()));
        // The shrink budget is in milliseconds: the default of 4 minutes gives 240000.
        const SessionActions shrunk =
            ShrinkActions(failing, r.Check(),
                          static_cast<qint64>(parser.value("shrink-minutes").toDouble() * 60000),
                          [&](const SessionActions& candidate) {
                              return RunSession(folder, world, setup, candidate);
                          });
        Say(QStringLiteral("shrunk to %1 actions: %2 --replay \"%3\"")
                .arg(shrunk.size())
                .arg(SetupText(setup), ActionsText(shrunk)));
    };

    // A replay runs one session with the edition and at-once from the command line; its exit
    // status is 1 when it failed.
    if (parser.isSet("replay")) {
        const std::optional<SessionActions> actions = ActionsFromText(parser.value("replay"));
        if (!actions) {
            Say("random sessions: --replay: not a list of actions");
            return 2;
        }
        SessionSetup setup;
        setup.edition = parser.value("edition");
        setup.atOnce = parser.value("at-once").toInt();
        setup.answerMs = answerMs;
        const SessionResult r = RunSession(folder, world, setup, *actions);
        report(r, setup, *actions);
        Say(QStringLiteral("replay: %1 actions, %2")
                .arg(r.actionsDone)
                .arg(r.failed ? "failed" : "passed"));
        return r.failed ? 1 : 0;
    }

    QList<uint64_t> seeds;
    // A seed that is not a number becomes 0, since toULongLong returns 0 on failure.
    for (const QString& seed : parser.value("seeds").split(',', Qt::SkipEmptyParts))
        seeds << seed.toULongLong();
    const double minutes = parser.value("minutes").toDouble();
    // Fresh seeds start at the current time in milliseconds and count up by one, so a timed run
    // never repeats a seed within itself.
    const uint64_t firstFresh = static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch());
    QElapsedTimer clock;
    clock.start();
    int sessions = 0;
    int actionsDone = 0;
    // With --minutes above zero, fresh seeds run until the time is up; the check comes before each
    // session, so the last one may run past it. Otherwise each listed seed runs once.
    for (int i = 0;; ++i) {
        uint64_t seed;
        if (minutes > 0) {
            if (clock.elapsed() > minutes * 60000)
                break;
            seed = firstFresh + static_cast<uint64_t>(i);
        } else {
            if (i >= seeds.size())
                break;
            seed = seeds[i];
        }
        const SessionSetup setup = SetupOfSeed(seed, answerMs);
        const SessionActions actions = RandomActions(seed, count);
        Say(QStringLiteral("session %1: seed %2 %3")
                .arg(sessions + 1)
                .arg(seed)
                .arg(SetupText(setup)));
        const SessionResult r = RunSession(folder, world, setup, actions);
        ++sessions;
        actionsDone += r.actionsDone;
        // The first failed session ends the run, after printing its seed, full action list and
        // report.
        if (r.failed) {
            Say(QStringLiteral("seed %1 %2, actions: %3")
                    .arg(seed)
                    .arg(SetupText(setup), ActionsText(actions)));
            report(r, setup, actions);
            Say(QStringLiteral("random sessions: %1 sessions, %2 actions, 1 failed")
                    .arg(sessions)
                    .arg(actionsDone));
            return 1;
        }
        // For a passing session, report prints the log only under --verbose.
        report(r, setup, actions);
    }
    Say(QStringLiteral("random sessions: %1 sessions, %2 actions in %3 s, none failed")
            .arg(sessions)
            .arg(actionsDone)
            .arg(clock.elapsed() / 1000));
    return 0;
}
