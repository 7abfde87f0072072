#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "convert/at_once.h"
#include "convert/job_template.h"
#include "convert/run_host.h"
#include "convert/run_names.h"
#include "convert/time_left.h"
#include "probe/probe_source.h"

class ProcessRunner;

// Converts the rows, each by one encoder process, one after another or several at once,
// with progress, the time left, pause, continue and stop. Only checked rows are converted.
// A job is done only when the encoder exits 0 and the report of its output shows what the
// job promised; an output that does not is renamed "NAME (incomplete).EXT".
class RunControl : public QObject {
    Q_OBJECT
  public:
    RunControl(RunHost* host, bool dvdEdition, QObject* parent = nullptr);
    ~RunControl() override;

    // How many rows the next run converts at once: 1 (the default), 2..4 or kAtOnceAuto.
    void SetAtOnce(int atOnce) { atOnce_ = atOnce; }
    // The cores jobs side by side share (the machine's unless set).
    void SetCores(int cores) { cores_ = qMax(1, cores); }
    // The bytes free in a folder, -1 when unknown (the file system's own count unless set).
    void SetFreeSpaceFunction(std::function<qint64(const QString&)> freeSpace) {
        freeSpace_ = std::move(freeSpace);
    }

    // Starts a run; false when nothing was started.
    bool Start();
    // Stops every running encoder; their rows are stopped.
    void Stop();
    // Pauses every running encoder, or lets them continue; a run held for space looks again.
    void PauseOrContinue();

    bool Running() const { return running_; }
    bool Paused() const { return !encoderActive_ || heldForSpace_; }
    // The row and job started last.
    int CurrentRow() const { return currentRow_; }
    const JobTemplate& Job() const { return job_; }
    const QString& LastStatusLine() const { return lastStatusLine_; }
    // Rows of the current or last run whose job is done, and whose job failed.
    int FinishedRows() const { return finishedRows_; }
    int FailedRows() const { return failedRows_; }
    // Seconds since the current or last run started.
    qint64 RunSeconds() const { return (clock_.elapsed() - runStartedMs_) / 1000; }
    // The encoder of the job started last, and every running encoder, for tests.
    qint64 EncoderProcessId() const;
    QList<qint64> EncoderProcessIds() const;
    // Outputs of ended jobs still waiting for, or in, their check; their rows show the
    // job's last progress until it is done.
    int OutputsUnchecked() const { return static_cast<int>(unchecked_.size() + checking_.size()); }

  signals:
    // A job's encoder has just been started with this command.
    void JobStarted(const JobTemplate& job);

  private:
    struct ActiveJob;
    // Starts the next rows while the setting lets more run.
    void FillSlots();
    void StartRunner(ActiveJob& active);
    void ProgressLine(ActiveJob* active, const QString& line);
    void ShowProgress(uint64_t rowKey, qint64 value);
    void StartTick();
    void JobEnded(ActiveJob* active, int exitCode, bool normalExit, bool started);
    void CheckNextOutput();
    void OutputProbed(ProbeSource* probe);
    // A row's job has ended: finished, or failed with its reason.
    void MarkRow(uint64_t rowKey, const RowState& end, bool ofThisRun);
    // Ends the run now, or once the last outputs are checked.
    void EndRunOnceChecked();
    void EndRun();
    // One at a time, as the setting 1 (or one core) makes it: the bar follows the row.
    bool OneAtATime() const { return JobsAtOnce(atOnce_, cores_) == 1; }
    // The next row this run converts from `row` on; RowCount() when none is left.
    int NextRowToConvert(int row) const;
    // The job's output name as the run's names give it.
    void ReserveTarget(JobTemplate& job);
    // Why the job's output folder has too little room for it; empty when it has enough or
    // its free space is unknown.
    QString SpaceShortage(const JobTemplate& job) const;
    void ShowBatch();
    void RetireRunner(std::unique_ptr<ProcessRunner> runner);

    RunHost* host_;
    bool dvdEdition_;
    int atOnce_ = 1;
    int cores_ = 1;
    int slots_ = 1;  // most jobs side by side in this run
    bool running_ = false;
    bool encoderActive_ = true;
    bool heldForSpace_ = false;  // nothing new starts until Continue finds room
    std::function<qint64(const QString&)> freeSpace_;
    RunNames names_;
    int currentRow_ = 0;  // the row of the job started last
    int nextRow_ = 0;     // the next row to look at
    int runNumber_ = 0;
    int jobSerial_ = 0;
    // The last job started for each row: only its word counts on the row.
    QHash<uint64_t, int> lastJobOfRow_;
    int finishedRows_ = 0;
    int failedRows_ = 0;
    qint64 startTicks_ = 0;
    qint64 runStartedMs_ = 0;
    QString lastStatusLine_;
    QTimer startPhaseTimer_;
    JobTemplate job_;
    std::vector<std::unique_ptr<ActiveJob>> active_;
    // The batch: jobs started, seconds of source of the jobs ended, when the pause began.
    int jobsStarted_ = 0;
    double endedSeconds_ = 0;
    QElapsedTimer clock_;
    qint64 pausedAtMs_ = 0;
    ProfileCosts costs_;
    QString profileKey_;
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
    // The checks under way: one at a time when one job runs at a time, else as many as jobs
    // run side by side (short jobs would otherwise end faster than one probe checks them).
    struct OutputCheck {
        UncheckedOutput output;
        std::unique_ptr<ProbeSource> probe;
    };
    std::vector<OutputCheck> checking_;
    bool jobsOver_ = false;  // every job of the run has ended
};
