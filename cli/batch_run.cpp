#include "cli/batch_run.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>

#include "cli/progress_printer.h"
#include "convert/row_job.h"
#include "convert/run_control.h"
#include "convert/run_names.h"

// The batch's rows without a problem as the run control's job list.
class BatchRun::Host : public RunHost {
  public:
    Host(BatchRun& run, std::vector<int> rows, bool dvdEdition)
        : run_(run), rows_(std::move(rows)), control_(this, dvdEdition) {
        control_.SetAtOnce(run_.settings_.jobs);
    }

    bool Start() { return control_.Start(); }
    void Stop() { control_.Stop(); }
    int OutputsUnchecked() const { return control_.OutputsUnchecked(); }

    int RowCount() const override { return static_cast<int>(rows_.size()); }
    bool RowChecked(int) const override { return true; }
    bool RowSkipped(int) const override { return false; }
    uint64_t RowKey(int row) const override { return static_cast<uint64_t>(rows_[row]) + 1; }
    qint64 RowSeconds(int row) const override {
        return RowJobSeconds(run_.rows_[rows_[row]].record);
    }
    JobTemplate BuildJob(int row) override { return run_.JobOf(rows_[row]); }
    // Told when the job starts, with the name reserved for it, and again when the
    // encoder had to take another free name.
    void SetOutputOfRow(uint64_t rowKey, const QString& output) override {
        run_.JobOutput(static_cast<int>(rowKey - 1), output);
    }
    void SetRowState(uint64_t rowKey, const RowState& state) override {
        if (rowKey != 0)
            run_.JobState(static_cast<int>(rowKey - 1), state);
    }
    // The batch's own lines say how far each job has come.
    void SetWrittenSizeOfRow(uint64_t, qint64) override {}
    void ShowTimeLeft(int, const QString&) override {}
    void ShowProgress(int, const QString&) override {}
    void ConvertingChanged(bool converting) override {
        if (!converting) {
            run_.over_ = true;
            run_.EndIfOver();
        }
    }
    void PausedChanged(bool) override {}
    void RunCompleted() override {}
    void ShowInformation(const QString&) override {}
    // Nobody is there to make room: the row fails with the words and the rest go on.
    bool HoldForSpace(const QString&) override { return false; }

  private:
    BatchRun& run_;
    std::vector<int> rows_;
    RunControl control_;
};

QString OutputNameProblem(const QString& outputName) {
    QString rest = outputName;
    for (const char* known : {"{name}", "{source}", "{profile}"})
        rest.remove(QLatin1String(known));
    if (rest.contains(QLatin1Char('{')) || rest.contains(QLatin1Char('}')))
        return QStringLiteral("--output-name knows {name}, {source} and {profile} only");
    return QString();
}

QString OutputCaption(const QString& outputName, const BatchRow& row, int profile) {
    if (outputName.isEmpty())
        return row.caption;
    QString name = outputName;
    name.replace(QLatin1String("{name}"), row.caption.trimmed());
    name.replace(QLatin1String("{source}"), row.sourceName);
    name.replace(QLatin1String("{profile}"), QString::number(profile));
    // The name stays whole and inside the folder: nothing in it may be taken
    // for a folder, a drive or an extension.
    static const QRegularExpression taken(QStringLiteral("[/\\\\:.]"));
    name.replace(taken, QStringLiteral("_"));
    return name;
}

BatchRun::BatchRun(std::vector<BatchRow>& rows, BatchSettings settings, ProgressPrinter& printer)
    : rows_(rows),
      settings_(std::move(settings)),
      printer_(printer),
      outcomes_(rows.size(), Outcome::Pending),
      outputs_(rows.size()) {}

BatchRun::~BatchRun() = default;

JobTemplate BatchRun::JobOf(int index) {
    const BatchRow& row = rows_[index];
    ProfileState profile;
    QString error;
    // Checked before the run: the option file was readable and the choices
    // are the profile's.
    SelectProfileForRow(profile, settings_.profile, settings_.programFolder, settings_.dvdEdition,
                        ValuesOfSource(row.record.source), &error);
    ApplyChoiceArguments(settings_.choices, profile, &error);
    RowJobContext context;
    context.profile = &profile;
    context.dvdEdition = settings_.dvdEdition;
    context.outputFolderText = settings_.outputFolder;
    context.encoderPath = settings_.encoderPath;
    context.programFolder = settings_.programFolder;
    context.keepHdr = settings_.keepHdr;
    return BuildRowJob(context, OutputCaption(settings_.outputName, row, settings_.profile),
                       row.record);
}

int BatchRun::DryRun() {
    // The names the run would give, as its run control gives them: each job's in turn, every
    // earlier job's name taken as if its file were there.
    std::vector<JobTemplate> jobs(rows_.size());
    QSet<QString> plainNames;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (rows_[i].problem.isEmpty()) {
            jobs[i] = JobOf(i);
            plainNames.insert(RunNames::PlainName(jobs[i]));
        }
    RunNames names;
    names.Begin(std::move(plainNames));
    int problems = 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (!rows_[i].problem.isEmpty()) {
            printer_.Failed(i + 1, rows_[i].label, rows_[i].problem);
            ++problems;
            continue;
        }
        JobTemplate& job = jobs[i];
        job.TargetFile = names.Reserve(job, OutputNameExists);
        printer_.Planned(i + 1, rows_[i].label, job.TargetFile, CommandLine(job),
                         QStringList{job.EncoderPath} + ArgumentList(job));
    }
    return problems > 0 ? 1 : 0;
}

void BatchRun::JobOutput(int index, const QString& output) {
    outputs_[index] = output;
    if (outcomes_[index] != Outcome::Pending)
        return;
    outcomes_[index] = Outcome::Running;
    printer_.Started(index + 1, rows_[index].label, output);
}

void BatchRun::JobState(int index, const RowState& state) {
    using Phase = RowState::Phase;
    // After a stop, the end of an output check may be the last thing the batch waits for.
    if (state.Resting() && signal_ != 0)
        QMetaObject::invokeMethod(this, &BatchRun::EndIfOver, Qt::QueuedConnection);
    if (state.phase == Phase::Running) {
        // Without the source's length there is no share to print.
        if (outcomes_[index] == Outcome::Running && state.progress > 0)
            printer_.Progress(index + 1, static_cast<double>(state.progress) / 100.0);
        return;
    }
    // A row may fail before its job starts (no room for its output).
    const bool failedUnstarted =
        outcomes_[index] == Outcome::Pending && state.phase == Phase::Failed;
    if (outcomes_[index] != Outcome::Running && !failedUnstarted)
        return;
    const QString reason =
        state.reason.isEmpty() ? QStringLiteral("the conversion failed") : state.reason;
    switch (state.phase) {
        case Phase::Stopped:
            outcomes_[index] = Outcome::Stopped;
            printer_.Stopped(index + 1, rows_[index].label);
            break;
        case Phase::Finished:
            outcomes_[index] = Outcome::Finished;
            printer_.Finished(index + 1, outputs_[index]);
            break;
        case Phase::Failed:
            // Only a job whose encoder had finished ends after the stop: its output check
            // failed, perhaps because the signal reached the check too.
            if (signal_ != 0) {
                StoppedWithOutput(
                    index, QStringLiteral("its check failed after the stop (%1)").arg(reason));
                break;
            }
            outcomes_[index] = Outcome::Failed;
            printer_.Failed(index + 1, rows_[index].label, reason);
            break;
        case Phase::Waiting:
        case Phase::Running:
        case Phase::Skipped:
            break;
    }
}

void BatchRun::Start() {
    std::vector<int> runnable;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (rows_[i].problem.isEmpty()) {
            runnable.push_back(i);
            continue;
        }
        outcomes_[i] = Outcome::Failed;
        printer_.Failed(i + 1, rows_[i].label, rows_[i].problem);
    }
    host_ = std::make_unique<Host>(*this, std::move(runnable), settings_.dvdEdition);
    if (host_->RowCount() == 0 || !host_->Start())
        over_ = true;
    EndIfOver();
}

void BatchRun::EndIfOver() {
    if (ending_ || !Over())
        return;
    ending_ = true;
    // Never inside Start, nor inside the run control's own calls.
    QMetaObject::invokeMethod(this, &BatchRun::End, Qt::QueuedConnection);
}

void BatchRun::End() {
    for (int i = 0; i < static_cast<int>(outcomes_.size()); ++i)
        if (outcomes_[i] == Outcome::Running)
            StoppedWithOutput(i, QStringLiteral("its check had not ended"));

    int finished = 0, failed = 0, stopped = 0, notStarted = 0;
    for (Outcome outcome : outcomes_) {
        finished += outcome == Outcome::Finished;
        failed += outcome == Outcome::Failed;
        stopped += outcome == Outcome::Stopped;
        notStarted += outcome == Outcome::Pending;
    }
    printer_.Summary(finished, failed, stopped, notStarted, signal_);
    if (signal_ != 0)
        emit Ended(128 + signal_);
    else
        emit Ended(failed > 0 || finished < static_cast<int>(rows_.size()) ? 1 : 0);
}

bool BatchRun::Over() const {
    if (signal_ == 0)
        return over_;
    return !host_ || host_->OutputsUnchecked() == 0 || checkGraceOver_;
}

void BatchRun::StoppedWithOutput(int index, const QString& why) {
    outcomes_[index] = Outcome::Stopped;
    printer_.Stopped(index + 1, rows_[index].label);
    std::fprintf(stderr, "video-converter-cli: %s is kept; %s\n", qUtf8Printable(outputs_[index]),
                 qUtf8Printable(why));
}

void BatchRun::Stop(int signal) {
    if (signal_ != 0) {
        checkGraceOver_ = true;
        EndIfOver();
        return;
    }
    signal_ = signal;
    // Each stopped encoder removes its part file as it ends; the run control's
    // runners wait for that (or kill and remove it) when the batch goes.
    if (host_)
        host_->Stop();
    over_ = true;
    // The outputs of jobs whose encoder has finished are complete: their checks, a short
    // probe each, may still end in time to count those jobs as finished.
    if (host_ && host_->OutputsUnchecked() > 0) {
        std::fprintf(stderr,
                     "video-converter-cli: stopping; %d finished output(s) in their check\n",
                     host_->OutputsUnchecked());
        QTimer::singleShot(kCheckGraceMs, this, [this] {
            checkGraceOver_ = true;
            EndIfOver();
        });
    }
    EndIfOver();
}
