#pragma once

#include <QString>
#include <cstdint>

#include "convert/job_template.h"
#include "sources/row_state.h"

// What the run needs from whoever shows the job list: the window, or the headless command.
// Every call is the host's to answer; none may be left out.
class RunHost {
  public:
    virtual ~RunHost() = default;
    virtual int RowCount() const = 0;
    virtual bool RowChecked(int row) const = 0;
    // A row no run converts (done in an earlier session, or its source is gone).
    virtual bool RowSkipped(int row) const = 0;
    // What names a row while it is in the list, whatever rows are removed
    // or added around it; a key is never given to another row.
    virtual uint64_t RowKey(int row) const = 0;
    // Where the row with that key stands, if it is still there: running with its progress,
    // or how its job ended (a failure with its reason).
    virtual void SetRowState(uint64_t rowKey, const RowState& state) = 0;
    // The job of a row, ready to start.
    virtual JobTemplate BuildJob(int row) = 0;
    // The conversion bar (0..10000) and the status line under it.
    virtual void ShowProgress(int value, const QString& statusLine) = 0;
    virtual void ConvertingChanged(bool converting) = 0;
    virtual void PausedChanged(bool paused) = 0;
    // The last row is done and the run was not stopped: time for the finish action.
    virtual void RunCompleted() = 0;
    virtual void ShowInformation(const QString& text) = 0;
    // The output folder has too little room for the next job: text says how much is free and
    // about how much the job needs. True: the run holds as paused (running jobs go on, nothing
    // new starts) while the host shows text, and Continue looks again; false (nobody there to
    // make room): that row fails with text as its reason and the run goes on.
    virtual bool HoldForSpace(const QString& text) = 0;
    // The length of a row's source in seconds, 0 when unknown: the batch's share done and
    // its time left are weighed by it.
    virtual qint64 RowSeconds(int row) const = 0;
    // The bytes written so far for the row with that key.
    virtual void SetWrittenSizeOfRow(uint64_t rowKey, qint64 bytes) = 0;
    // The file the job of the row with that key writes: told when the job starts with its
    // reserved name, and again when the encoder had to take another free name.
    virtual void SetOutputOfRow(uint64_t rowKey, const QString& path) = 0;
    // The batch's share done (0..10000) and the time-left text while a run goes; -1 and an
    // empty text when it has ended.
    virtual void ShowTimeLeft(int share, const QString& text) = 0;
};
