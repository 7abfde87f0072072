#pragma once

#include <QString>
#include <QtGlobal>

// Where a row stands: told by the run, kept with the row and in the journal, printed by the
// headless command. Only the job list's window turns it into the words of its Status column.
struct RowState {
    enum class Phase { Waiting, Running, Finished, Failed, Stopped, Skipped };
    // Why the run leaves a skipped row alone.
    enum class Gone { None, Source, Disc, Unreadable };

    Phase phase = Phase::Waiting;
    // Running: the share done in ten-thousandths, or -1 while the source's length is unknown
    // and seconds says how far the job has come.
    qint64 progress = -1;
    qint64 seconds = 0;
    QString reason;  // failed: why
    Gone gone = Gone::None;

    static RowState Running(qint64 progress) { return {Phase::Running, progress, 0, {}, {}}; }
    static RowState RunningFor(qint64 seconds) { return {Phase::Running, -1, seconds, {}, {}}; }
    static RowState Finished() { return {Phase::Finished, -1, 0, {}, {}}; }
    static RowState Failed(QString why) { return {Phase::Failed, -1, 0, std::move(why), {}}; }
    static RowState Stopped() { return {Phase::Stopped, -1, 0, {}, {}}; }
    static RowState Skipped(Gone why) { return {Phase::Skipped, -1, 0, {}, why}; }

    // Not in the middle of a job: the state a row keeps until a run changes it.
    bool Resting() const { return phase != Phase::Running; }
    bool operator==(const RowState& other) const {
        return phase == other.phase && progress == other.progress && seconds == other.seconds &&
               reason == other.reason && gone == other.gone;
    }
};
