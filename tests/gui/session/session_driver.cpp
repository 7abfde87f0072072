/*
 * Runs one scripted session against a fresh main window and cuts a failing action list down to a
 * shorter one. RunSession wipes the settings, journals and outputs, starts the window, and hands
 * it to a Session. The Session fires each action from a single-shot timer on the window, and after
 * each action it runs SessionChecks and SessionHolds. It also checks row statuses whenever the job
 * model reports changed data. When the actions run out, a check fails or the window is hidden, the
 * Session closes popups, modals and then the window on a 100 ms timer, and quits its own event
 * loop. ShrinkActions drops ever smaller runs of actions for as long as the shorter list still
 * fails the same check and the deadline allows.
 */
#include "tests/gui/session/session_driver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "app/main_window.h"
#include "app/source_adder.h"
#include "desktop/folder_dialog.h"
#include "keys/ui_keys.h"
#include "preview/cutter_window.h"
#include "sources/job_list.h"
#include "tests/gui/session/session_checks.h"
#include "tests/gui/session/session_holds.h"
#include "tests/gui/session/session_world.h"
#include "tests/gui/support/window_session.h"

namespace {

// Waits of at least this long give the journal time to catch up with the list.
constexpr int kSettledWaitMs = 1000;
// Teardown gives up after this long: an "answer" failure is recorded, but the loop still ends only
// once no action is running.
constexpr int kTeardownLimitMs = 60000;

// One session in progress: the actions fire from a timer, so that an action that holds the
// window thread in a loop of its own (a dialog, a probe, the cutter's play) is followed by
// the next one inside that loop, as a user's next click would be.
class Session {
  public:
    // Members are built in declaration order, so checks_ and holds_ exist before target_ takes the
    // address of holds_.
    Session(WindowSession& s, const SessionWorld& world, const SessionSetup& setup,
            const SessionActions& actions)
        : s_(s),
          w_(*s.window),
          world_(world),
          setup_(setup),
          actions_(actions),
          checks_(w_, world),
          holds_(w_, world),
          target_{w_, s.prompts, world, &holds_} {
        // A wrong status may last only until the next progress line: some rules are checked
        // at the moment the list changes too, not only after each action.
        QObject::connect(w_.Jobs().View()->model(), &QAbstractItemModel::dataChanged, &w_,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             // The changed rectangle's first and last row and column go to the
                             // check. Through Fail, only the first problem of the session is kept.
                             if (const QString problem = checks_.StatusesAsWritten(
                                     from.row(), to.row(), from.column(), to.column());
                                 !problem.isEmpty())
                                 Fail(problem);
                         });
    }

    // The first tick is due at once; loop_.exec returns only when a teardown step quits it.
    SessionResult Run() {
        ScheduleTick(0);
        loop_.exec();
        if (!result_.failed) {
            // The after-close check runs only if nothing failed earlier, because Fail would drop
            // its problem anyway.
            const QString problem = checks_.AfterClose();
            if (!problem.isEmpty())
                Fail(problem);
        }
        // next_ has already been advanced past every action that was started, so it is the count
        // of actions taken from the list.
        result_.actionsDone = next_;
        return result_;
    }

    bool Unwound() const { return depth_ == 0; }

  private:
    // Only the first problem counts. failedAfter is the index of the last action started: a
    // failure seen before any action gives -1, and one seen in the tick after action 0 gives 0.
    void Fail(const QString& problem) {
        if (result_.failed)
            return;
        result_.failed = true;
        result_.problem = problem;
        result_.failedAfter = next_ - 1;
    }

    // There is one due timer, so each schedule restarts it and lateness is measured against the
    // newest tick only.
    void ScheduleTick(int delayMs) {
        due_.start();
        dueMs_ = delayMs;
        QTimer::singleShot(delayMs, &w_, [this] { Tick(); });
    }

    void Tick() {
        // A tick due in 300 ms that fires after 2600 ms is 2300 ms late, which is more than the
        // default answerMs of 2000, so it fails as "answer".
        const qint64 late = due_.elapsed() - dueMs_;
        if (late > setup_.answerMs)
            Fail(QStringLiteral("answer: the window did not answer for %1 ms").arg(late));
        if (!result_.failed) {
            // The hand-over count is checked only when the after-action checks pass, so a session
            // reports one problem per tick.
            if (const QString problem = checks_.AfterAction(); !problem.isEmpty())
                Fail(problem);
            else if (const QString lost = holds_.HandOversKept(); !lost.isEmpty())
                Fail(lost);
        }
        // The flag was set by a long Wait one tick earlier. qWaitFor keeps the events flowing for
        // up to 3 s until the journal agrees, and problem keeps the last disagreement for the
        // message.
        if (!result_.failed && settleBeforeCheck_) {
            settleBeforeCheck_ = false;
            QString problem;
            const bool agrees = QTest::qWaitFor(
                [&] { return (problem = checks_.JournalAgrees()).isEmpty(); }, 3000);
            if (!agrees)
                Fail(QStringLiteral("journal: ") + problem);
        }
        // A session also ends when an action has hidden the window, since later actions would have
        // nothing to act on.
        if (result_.failed || next_ >= static_cast<int>(actions_.size()) || !w_.isVisible()) {
            BeginTeardown();
            return;
        }
        // next_ moves on before the action is performed, so a tick that fires inside the action's
        // own loop takes the following action and not this one again.
        const SessionAction action = actions_[static_cast<size_t>(next_++)];
        const SessionAction* following = next_ < static_cast<int>(actions_.size())
                                             ? &actions_[static_cast<size_t>(next_)]
                                             : nullptr;
        // The gap before the next tick is the following action's own delayMs. A Wait adds arg %
        // 2500 to it: a Wait with arg 3700 followed by an action with delayMs 100 gives 100 + 1200
        // = 1300, which is at least kSettledWaitMs, so the next tick first waits for the journal.
        int delay = following ? following->delayMs : 0;
        if (action.kind == SessionAction::Wait) {
            delay += static_cast<int>(action.arg % 2500);
            settleBeforeCheck_ = delay >= kSettledWaitMs;
        }
        // The tick is scheduled before the action runs, so it can fire inside a dialog or play
        // loop that the action opens.
        ScheduleTick(delay);
        // The entry index is kept because nested actions append their own lines meanwhile. The
        // line written now is replaced with the action's returned text and the earlier state once
        // the action returns.
        const int entry = result_.log.size();
        const QString before = StateText();
        result_.log << action.Text();
        // depth_ counts how many actions are still inside PerformAction, including nested ones.
        // Teardown and Unwound wait for it to reach zero.
        ++depth_;
        // Later actions may come (and be logged) before this one returns.
        const QString done = PerformAction(target_, action);
        --depth_;
        result_.log[entry] = done + QStringLiteral("  [") + before + QLatin1Char(']');
    }

    // What the window was in when an action came, for the log.
    QString StateText() const {
        // With two rows, a run going and no modal open, the text reads "rows 2, converting".
        QWidget* modal = QApplication::activeModalWidget();
        return QStringLiteral("rows %1%2%3%4")
            .arg(w_.Jobs().RowCount())
            .arg(w_.state.Converting ? QStringLiteral(", converting") : QString())
            .arg(w_.state.Previewing ? QStringLiteral(", previewing") : QString())
            .arg(modal ? QStringLiteral(", ") + QLatin1String(modal->metaObject()->className())
                       : QString());
    }

    // Ends what is open the way a user would, then closes the window (and quits).
    void BeginTeardown() {
        // The flag makes the journal wait and the step timer happen once per session.
        if (tearingDown_)
            return;
        tearingDown_ = true;
        // The list must agree with the journal before anything is closed, and this is checked only
        // if the window is still visible and nothing has failed yet.
        if (!result_.failed && w_.isVisible()) {
            QString problem;
            if (!QTest::qWaitFor([&] { return (problem = checks_.JournalAgrees()).isEmpty(); },
                                 3000))
                Fail(QStringLiteral("journal: ") + problem);
        }
        teardown_.start();
        // Each step, every 100 ms, does at most one closing move and returns false, so the next
        // step sees that move's result. The timer is parented to the window.
        auto* timer = new QTimer(&w_);
        QObject::connect(timer, &QTimer::timeout, &w_, [this, timer] {
            if (TeardownStep()) {
                timer->stop();
                loop_.quit();
            }
        });
        timer->start(100);
    }

    bool TeardownStep() {
        // Once past the limit the failure is recorded, but the loop still ends only when no action
        // is on the stack.
        if (teardown_.elapsed() > kTeardownLimitMs) {
            Fail(QStringLiteral("answer: the session would not end within %1 s")
                     .arg(kTeardownLimitMs / 1000));
            return depth_ == 0;
        }
        // The order is popup first, then modal, then the window itself, then waiting for the stack
        // and any add to finish.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return false;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The cutter is closed through its own skin close key, other dialogs are rejected, and
            // any other modal widget is closed.
            if (modal == w_.Cutter())
                w_.OnSkinClick(keys::kCutterClose);
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            return false;
        }
        if (w_.isVisible()) {
            // Any confirmation that the close asks for is answered yes, so the close cannot be
            // refused.
            s_.prompts.confirmAnswer = true;
            w_.close();
            return false;
        }
        // The loop may end only when no action is still in PerformAction and the window has
        // stopped adding sources.
        return depth_ == 0 && !w_.IsAdding();
    }

    WindowSession& s_;
    MainWindow& w_;
    const SessionWorld& world_;
    const SessionSetup& setup_;
    const SessionActions& actions_;
    SessionChecks checks_;
    SessionHolds holds_;
    ActionTarget target_;
    SessionResult result_;
    QEventLoop loop_;
    // This is the moment the pending tick was scheduled, and below it is the delay asked for, from
    // which Tick derives its lateness.
    QElapsedTimer due_;
    qint64 dueMs_ = 0;
    // next_ is the index of the next action to take, and depth_ is the number of actions currently
    // on the stack.
    int next_ = 0;
    int depth_ = 0;
    // settleBeforeCheck_ is set by a Wait of at least kSettledWaitMs and consumed by the next
    // tick.
    bool settleBeforeCheck_ = false;
    bool tearingDown_ = false;
    QElapsedTimer teardown_;
};

}  // namespace

SessionResult RunSession(const TestProgramFolder& folder, const SessionWorld& world,
                         const SessionSetup& setup, const SessionActions& actions) {
    // Each session starts as a first start would: no settings, no journals, no outputs.
    QDir(folder.ConfigFolder()).removeRecursively();
    QDir(folder.JournalFolder()).removeRecursively();
    world.ClearOutputs();
    // Relative paths resolve inside the output root for the rest of the session.
    QDir::setCurrent(world.OutputRoot());

    std::unique_ptr<WindowSession> s = StartWindow(folder, setup.edition, true);
    SessionResult result;
    // A window that did not start fails the session at once, naming every prompt it showed.
    if (!s->started) {
        result.failed = true;
        result.problem =
            QStringLiteral("start: the window did not start: ") + s->prompts.shown.join(" | ");
        return result;
    }
    MainWindow& w = *s->window;
    // The output field is set to the output root, so conversions write where ClearOutputs and the
    // checks look.
    w.OutputEdit()->setText(world.OutputRoot());
    w.state.AtOnce = setup.atOnce;
    w.activateWindow();
    // The session goes on even if the window is not active within 2 s.
    static_cast<void>(QTest::qWaitForWindowActive(&w, 2000));

    Session session(*s, world, setup, actions);
    result = session.Run();
    if (!session.Unwound()) {
        // Still inside one of its own loops: deleting it now would pull it from under them.
        (void)s.release();
    }
    return result;
}

// Here is a trace with 8 actions: the chunk is 4, so it first tries removing actions 0 to 3. A
// candidate that still fails is kept, and the same start is tried again on the shorter list.
// Otherwise the start moves on by the chunk. A pass with no removal halves the chunk, and a pass
// with no removal at chunk 1 ends the loop. An empty list gives chunk 1 and returns empty at once.
SessionActions ShrinkActions(SessionActions actions, const QString& check, qint64 deadlineMs,
                             const std::function<SessionResult(const SessionActions&)>& run) {
    QDeadlineTimer deadline(deadlineMs);
    auto stillFails = [&](const SessionActions& candidate) {
        const SessionResult r = run(candidate);
        // Failures count as the same when their problem text has the same part before the first
        // colon.
        return r.failed && r.Check() == check;
    };
    size_t chunk = std::max<size_t>(1, actions.size() / 2);
    while (!deadline.hasExpired()) {
        bool removed = false;
        for (size_t start = 0; start < actions.size() && !deadline.hasExpired();) {
            SessionActions candidate = actions;
            candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(start),
                            candidate.begin() + static_cast<std::ptrdiff_t>(
                                                    std::min(actions.size(), start + chunk)));
            // An empty candidate is never run, so at least one action always remains.
            if (!candidate.empty() && stillFails(candidate)) {
                actions = candidate;
                removed = true;
            } else {
                start += chunk;
            }
        }
        if (chunk == 1 && !removed)
            break;
        if (!removed)
            chunk = std::max<size_t>(1, chunk / 2);
    }
    return actions;
}
