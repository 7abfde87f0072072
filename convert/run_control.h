#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>

#include "convert/job_template.h"
#include "probe/probe_source.h"

class ProcessRunner;

// What the run needs from the window that shows the job list.
class RunHost {
  public:
    virtual ~RunHost() = default;
    virtual int RowCount() const = 0;
    virtual bool RowChecked(int row) const = 0;
    // A row no run converts (done in an earlier session, or its source is gone).
    virtual bool RowSkipped(int /*row*/) const { return false; }
    // What names a row while it is in the list, whatever rows are removed
    // or added around it; a key is never given to another row.
    virtual uint64_t RowKey(int row) const = 0;
    // Writes the Status column of the row with that key, if it is still there.
    virtual void SetStatusOfRow(uint64_t rowKey, const QString& text) = 0;
    // Why the row with that key failed, told just before its status says so.
    virtual void RowFailed(uint64_t rowKey, const QString& reason) {
        (void)rowKey;
        (void)reason;
    }
    // The job of a row, ready to start.
    virtual JobTemplate BuildJob(int row) = 0;
    // The conversion bar (0..10000) and the status line under it.
    virtual void ShowProgress(int value, const QString& statusLine) = 0;
    virtual void ConvertingChanged(bool converting) = 0;
    virtual void PausedChanged(bool paused) = 0;
    // The last row is done and the run was not stopped: time for the finish action.
    virtual void RunCompleted() = 0;
    virtual void ShowInformation(const QString& text) = 0;
};

// Converts the rows one after another, each by one encoder process, with
// progress, pause, continue and stop. File editions convert every row; DVD
// editions skip unchecked rows. A job is done only when the encoder exits 0
// and the report of its output shows what the job promised.
class RunControl : public QObject {
    Q_OBJECT
  public:
    RunControl(RunHost* host, bool dvdEdition, QObject* parent = nullptr);
    ~RunControl() override;

    // Starts a run; false when nothing was started.
    bool Start();
    void Stop();
    // Pauses the running encoder, or lets it continue.
    void PauseOrContinue();

    bool Running() const { return running_; }
    bool Paused() const { return !encoderActive_; }
    int CurrentRow() const { return currentRow_; }
    const JobTemplate& Job() const { return job_; }
    const QString& LastStatusLine() const { return lastStatusLine_; }
    // Rows of the current or last run whose job is done, and whose job failed.
    int FinishedRows() const { return finishedRows_; }
    int FailedRows() const { return failedRows_; }
    // The encoder of the current job, for tests.
    qint64 EncoderProcessId() const;

  private:
    void StartJob();
    void StartRunner();
    void ProgressLine(const QString& line);
    void ShowProgress(qint64 value);
    void StartTick();
    void JobEnded(int exitCode, bool normalExit, bool started);
    void CheckNextOutput();
    void OutputProbed();
    void MarkRow(uint64_t rowKey, bool done, bool ofThisRun);
    // Ends the run now, or once the last outputs are checked.
    void EndRunOnceChecked();
    void EndRun();

    RunHost* host_;
    bool dvdEdition_;
    bool running_ = false;
    bool encoderActive_ = true;
    int currentRow_ = 0;
    uint64_t currentRowKey_ = 0;  // the row of the running job; 0 when none
    int runNumber_ = 0;
    int jobSerial_ = 0;
    // The last job started for each row: only its word counts on the row.
    QHash<uint64_t, int> lastJobOfRow_;
    int finishedRows_ = 0;
    int failedRows_ = 0;
    qint64 startTicks_ = 0;
    QString lastStatusLine_;
    QString lastMessage_;  // the running encoder's last line that was no progress
    QTimer startPhaseTimer_;
    JobTemplate job_;
    std::unique_ptr<ProcessRunner> runner_;
    // Jobs whose encoder is done and whose output is still to be checked,
    // oldest first. A stop or a new run does not drop them: their rows get
    // their word, if the rows are still there.
    struct UncheckedOutput {
        uint64_t rowKey;
        int run;
        int serial;  // of the job
        JobTemplate jobTemplate;
    };
    std::deque<UncheckedOutput> unchecked_;
    ProbeSource outputProbe_;
    bool jobsOver_ = false;  // every job of the run has ended
};
