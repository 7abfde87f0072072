/*
 * Stretches moments that are normally brief so that the next actions land inside them. Hold
 * chooses by arg % 3 between stopping the processes returned by ChildConversions(false) once a
 * running row is near its end, stopping those returned by ChildConversions(true), and a hand-over
 * sent from a thread while the window thread sleeps. Processes are frozen with SIGSTOP and resumed
 * with SIGCONT. stopped_ lists those still frozen, so the destructor can resume them after joining
 * the sender threads. Each hand-over carries a token path: Arrived counts the tokens that come in
 * on the channel and passes every other path to the window's adder, and HandOversKept compares
 * those counts with each sender's outcome.
 */
#include "tests/gui/session/session_holds.h"

#include <sys/types.h>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <csignal>

#include "app/main_window.h"
#include "app/source_adder.h"
#include "sources/job_list.h"
#include "tests/gui/session/session_checks.h"
#include "tests/gui/session/session_world.h"

namespace {

// How long a hold waits for its moment to come.
constexpr int kLookForMs = 8000;
// A later start waits this long for the window's answer before opening its own window.
constexpr int kSenderWaitMs = 400;
// Paths with this prefix are counted as hand-over tokens and never passed to the adder.
const QString kTokenPrefix = QStringLiteral("/nonexistent/hand-over-");

}  // namespace

SessionHolds::SessionHolds(MainWindow& window, const SessionWorld& world)
    : window_(window), world_(world), socket_(QDir(world.Root()).filePath("session.socket")) {
    // The channel listens on a socket inside the world's root, so each world has its own.
    channel_.Listen(socket_);
    connect(&channel_, &InstanceChannel::PathsArrived, this, &SessionHolds::Arrived);
}

SessionHolds::~SessionHolds() {
    // Senders are joined first. Any process still frozen is then resumed, so none stays stopped
    // after the session.
    for (std::thread& sender : senders_)
        sender.join();
    for (qint64 pid : stopped_)
        ::kill(static_cast<pid_t>(pid), SIGCONT);
}

QString SessionHolds::Hold(uint32_t arg) {
    // ms falls between 200 and 1499. For arg 7, 7 % 3 is 1, so it is an output check held for 200
    // + (1 % 1300) = 201 ms.
    const int ms = 200 + static_cast<int>((arg >> 2) % 1300);
    switch (arg % 3) {
        case 0:
            return HoldJobEnd(ms);
        case 1:
            return HoldOutputCheck(ms);
        default:
            // Short enough to stay within the time the window has to answer the next action,
            // long enough to pass the sender's wait about half of the time.
            return HoldHandOver(200 + ms % 700);
    }
}

// The finder is polled every 2 ms. The first non-empty answer, or the end of kLookForMs, stops the
// polling. An empty answer at that point freezes nothing, and the resume step then has nothing to
// do.
void SessionHolds::StopWhenFound(const std::function<QList<qint64>()>& find, int ms) {
    auto* watch = new QTimer(this);
    QElapsedTimer clock;
    clock.start();
    connect(watch, &QTimer::timeout, this, [this, watch, clock, find, ms] {
        const QList<qint64> pids = find();
        if (pids.isEmpty() && clock.elapsed() < kLookForMs)
            return;
        watch->deleteLater();
        for (qint64 pid : pids) {
            ::kill(static_cast<pid_t>(pid), SIGSTOP);
            stopped_ << pid;
        }
        QTimer::singleShot(ms, this, [this, pids] {
            for (qint64 pid : pids) {
                ::kill(static_cast<pid_t>(pid), SIGCONT);
                // A resumed pid leaves stopped_ so that the destructor does not signal it again.
                stopped_.removeOne(pid);
            }
        });
    });
    watch->start(2);
}

QString SessionHolds::HoldJobEnd(int ms) {
    StopWhenFound(
        [this] {
            // A row near its end: its encoder is about to finish.
            const JobList& jobs = window_.Jobs();
            for (int row = 0; row < jobs.RowCount(); ++row) {
                const JobRow* record = jobs.Record(row);
                // The stopped pids are whatever ChildConversions(false) returns, found when any
                // running row has reached 8500 progress.
                if (record && record->state.phase == RowState::Phase::Running &&
                    record->state.progress >= 8500)
                    return ChildConversions(false);
            }
            return QList<qint64>();
        },
        ms);
    return QStringLiteral("Hold: a job's end for %1 ms").arg(ms);
}

QString SessionHolds::HoldOutputCheck(int ms) {
    StopWhenFound([] { return ChildConversions(true); }, ms);
    return QStringLiteral("Hold: an output check for %1 ms").arg(ms);
}

QString SessionHolds::HoldHandOver(int ms) {
    // Each record stays at one address inside its unique_ptr, so the sender thread can write
    // outcome through the raw pointer. outcome is atomic because the window thread reads it.
    auto handOver = std::make_unique<HandOver>();
    // The token's number is the count of hand-overs before this one, so tokens are unique within a
    // session.
    handOver->token = kTokenPrefix + QString::number(handOvers_.size());
    HandOver* record = handOver.get();
    handOvers_.push_back(std::move(handOver));
    // The first source goes with the token, so a kept hand-over also adds a row.
    const QStringList paths{world_.Sources().first(), record->token};
    senders_.emplace_back([socket = socket_, paths, record] {
        record->outcome = InstanceChannel::HandOver(socket, paths, kSenderWaitMs) ? 1 : 0;
    });
    // The window is busy (a lock, a slow disc) while the later start waits for it.
    QThread::msleep(static_cast<unsigned long>(ms));
    return QStringLiteral("Hold: a hand-over to a window busy for %1 ms").arg(ms);
}

void SessionHolds::Arrived(const QStringList& paths) {
    QStringList files;
    for (const QString& path : paths) {
        if (!path.startsWith(kTokenPrefix)) {
            files << path;
            continue;
        }
        // arrived is changed only here, on the window thread, so it needs no atomic.
        for (const auto& handOver : handOvers_)
            if (handOver->token == path)
                ++handOver->arrived;
    }
    if (!files.isEmpty())
        window_.Adder().AddGivenSources(files);
}

QString SessionHolds::HandOversKept() const {
    for (const auto& handOver : handOvers_) {
        const int outcome = handOver->outcome;
        // A sender still waiting (-1) passes this test. Any record that arrives more than once
        // fails the next one.
        if (outcome == 0 && handOver->arrived > 0)
            return QStringLiteral("handover: %1 reached the window after its sender took it back")
                .arg(handOver->token);
        if (handOver->arrived > 1)
            return QStringLiteral("handover: %1 reached the window %2 times")
                .arg(handOver->token)
                .arg(handOver->arrived);
    }
    return {};
}
