/*
 * Turns a row's RowState into the words of the Status column and writes them. ShowRowState keeps
 * the state in the row's record and shows its words and tip. ShowPlayMark only lays "Play" or
 * "Pause" over the text; with None it rebuilds the words from the stored state, which it never
 * changes.
 */
#include "app/row_status.h"

#include <QTreeWidgetItem>

#include "convert/progress.h"
#include "sources/clock.h"
#include "sources/job_list.h"

QString RowStatusText(const RowState& state, bool disc) {
    switch (state.phase) {
        case RowState::Phase::Waiting:
            return disc ? QStringLiteral("Ready") : QStringLiteral("Status");
        // A running row shows its progress share when it is known (progress of zero or more).
        // Otherwise it shows the clock time reached.
        case RowState::Phase::Running:
            // Without the source's length there is no share: the time reached instead.
            return state.progress >= 0 ? ProgressStatusText(state.progress)
                                       : FormatClock(state.seconds);
        case RowState::Phase::Finished:
            return QStringLiteral("Finish");
        case RowState::Phase::Failed:
            return QStringLiteral("Failed");
        case RowState::Phase::Stopped:
            return QStringLiteral("Stop");
        case RowState::Phase::Skipped:
            // Disc and Unreadable have their own words. Source and None both fall through to
            // "Source missing".
            switch (state.gone) {
                case RowState::Gone::Disc:
                    return QStringLiteral("Disc missing");
                case RowState::Gone::Unreadable:
                    return QStringLiteral("Not readable");
                case RowState::Gone::Source:
                case RowState::Gone::None:
                    break;
            }
            return QStringLiteral("Source missing");
    }
    // Reached only for a phase value outside the enum.
    return QString();
}

void ShowRowState(JobList& jobs, int row, const RowState& state) {
    JobRow* record = jobs.Record(row);
    if (!record)
        return;
    // Stored before the text is set, so a later ShowPlayMark with None brings back these same
    // words.
    record->state = state;
    jobs.SetText(row, JobList::kStatus, RowStatusText(state, record->IsDvd()));
    // An unchanged tip is not set again (the item compares), so progress costs nothing here.
    jobs.Item(row)->setToolTip(JobList::kStatus, state.reason);
}

void ShowPlayMark(JobList& jobs, int row, PlayMark mark) {
    const JobRow* record = jobs.Record(row);
    if (!record)
        return;
    switch (mark) {
        // The mark replaces only the cell's text. The stored state and the tip stay as they are.
        case PlayMark::Playing:
            jobs.SetText(row, JobList::kStatus, QStringLiteral("Play"));
            break;
        case PlayMark::Paused:
            jobs.SetText(row, JobList::kStatus, QStringLiteral("Pause"));
            break;
        case PlayMark::None:
            jobs.SetText(row, JobList::kStatus, RowStatusText(record->state, record->IsDvd()));
            break;
    }
}
