#pragma once

#include <QFileInfo>
#include <QString>

#include "convert/run_control.h"

// A job list of one checked row with a ready-made job, for driving the run
// control without a window.
class SingleJobHost : public RunHost {
  public:
    explicit SingleJobHost(JobTemplate job) : job_(std::move(job)) {}

    int RowCount() const override { return 1; }
    bool RowChecked(int) const override { return true; }
    bool RowSkipped(int) const override { return false; }
    uint64_t RowKey(int) const override { return 1; }
    void SetRowState(uint64_t, const RowState& rowState) override { state = rowState; }
    JobTemplate BuildJob(int) override { return job_; }
    void ShowProgress(int, const QString&) override {}
    void ConvertingChanged(bool) override {}
    void PausedChanged(bool) override {}
    void RunCompleted() override { completed = true; }
    void ShowInformation(const QString&) override {}
    // No one to make room: the row fails, as in the headless command.
    bool HoldForSpace(const QString&) override { return false; }
    qint64 RowSeconds(int) const override { return 0; }
    void SetWrittenSizeOfRow(uint64_t, qint64) override {}
    void SetOutputOfRow(uint64_t, const QString&) override {}
    void ShowTimeLeft(int, const QString&) override {}

    RowState state;
    bool completed = false;

  private:
    JobTemplate job_;
};

// The job of converting source into target with the given encoder options.
inline JobTemplate OneJob(const QString& encoder, const QString& source, const QString& target,
                          const QString& options) {
    JobTemplate job;
    job.EncoderPath = encoder;
    job.ProgramFolder = QFileInfo(encoder).path();
    job.SourceArg = source;
    job.TargetFile = target;
    job.ProfileOptions = QLatin1Char(' ') + options;
    job.DurationSeconds = 30;
    return job;
}
