#include "run_control.h"

#include <algorithm>

#include "convert/output_check.h"
#include "convert/progress.h"
#include "external/process_runner.h"
#include "sources/clock.h"

namespace {
const QString kFinish = QStringLiteral("Finish");
const QString kFailed = QStringLiteral("Failed");
const QString kStop = QStringLiteral("Stop");
}  // namespace

RunControl::RunControl(RunHost* host, bool dvdEdition, QObject* parent)
    : QObject(parent), host_(host), dvdEdition_(dvdEdition) {
    startPhaseTimer_.setInterval(1000);
    connect(&startPhaseTimer_, &QTimer::timeout, this, &RunControl::StartTick);
    connect(&outputProbe_, &ProbeSource::Finished, this, &RunControl::OutputProbed);
}

RunControl::~RunControl() = default;

qint64 RunControl::EncoderProcessId() const {
    return runner_ && runner_->IsRunning() ? runner_->ProcessId() : 0;
}

bool RunControl::Start() {
    if (running_ || host_->RowCount() == 0)
        return false;
    bool anyChecked = false;
    for (int row = 0; row < host_->RowCount() && !anyChecked; ++row)
        anyChecked = host_->RowChecked(row) && !host_->RowSkipped(row);
    if (!anyChecked) {
        host_->ShowInformation(QStringLiteral("Please select one file."));
        return false;
    }
    ++runNumber_;
    jobsOver_ = false;
    currentRow_ = 0;
    finishedRows_ = 0;
    failedRows_ = 0;
    startTicks_ = 0;
    running_ = true;
    host_->ConvertingChanged(true);
    StartJob();
    return true;
}

void RunControl::StartJob() {
    // DVD editions convert only the checked rows.
    while (currentRow_ < host_->RowCount() &&
           ((dvdEdition_ && !host_->RowChecked(currentRow_)) || host_->RowSkipped(currentRow_)))
        ++currentRow_;
    if (currentRow_ >= host_->RowCount()) {
        EndRunOnceChecked();
        return;
    }
    currentRowKey_ = host_->RowKey(currentRow_);
    lastJobOfRow_[currentRowKey_] = ++jobSerial_;
    job_ = host_->BuildJob(currentRow_);
    if (dvdEdition_) {
        lastStatusLine_.clear();
        host_->ShowProgress(0, lastStatusLine_);
        StartRunner();
        if (running_ && runner_->IsRunning())
            startPhaseTimer_.start();
    } else {
        StartRunner();
    }
}

void RunControl::StartRunner() {
    encoderActive_ = true;
    lastMessage_.clear();
    host_->PausedChanged(false);
    // The previous runner may be the one whose end brought us here: let it
    // go once its signal has returned.
    if (runner_) {
        runner_->disconnect(this);
        runner_.release()->deleteLater();
    }
    runner_ = std::make_unique<ProcessRunner>();
    connect(runner_.get(), &ProcessRunner::Line, this, &RunControl::ProgressLine);
    connect(runner_.get(), &ProcessRunner::Ended, this, &RunControl::JobEnded);
    if (runner_->Start(job_.EncoderPath, ArgumentList(job_), job_.ProgramFolder))
        runner_->SetLeftoverFinder([target = job_.TargetFile, pid = runner_->ProcessId()] {
            return EncoderPartFile(target, pid);
        });
}

void RunControl::ProgressLine(const QString& line) {
    const QString announced = AnnouncedOutput(line, job_.TargetFile);
    if (!announced.isEmpty() && running_) {
        // The output check looks where the encoder really wrote.
        job_.TargetFile = announced;
        return;
    }
    // The encoder's last word before it fails says why.
    if (!line.startsWith(QLatin1String("frame=")) && !line.trimmed().isEmpty())
        lastMessage_ = line.trimmed();
    const qint64 seconds = ParseProgressSeconds(line);
    if (seconds == 0 || !running_)
        return;
    startPhaseTimer_.stop();
    lastStatusLine_ = line;
    if (job_.DurationSeconds <= 0) {
        // Without a duration there is no percentage: show the time reached.
        host_->ShowProgress(static_cast<int>(startTicks_), lastStatusLine_);
        host_->SetStatusOfRow(currentRowKey_, FormatClock(seconds));
        return;
    }
    ShowProgress(ScaledProgress(seconds, startTicks_, job_.DurationSeconds));
}

void RunControl::ShowProgress(qint64 value) {
    if (!startPhaseTimer_.isActive())
        value += startTicks_;
    host_->ShowProgress(static_cast<int>(std::clamp<qint64>(value, 0, 1000000)), lastStatusLine_);
    host_->SetStatusOfRow(currentRowKey_, ProgressStatusText(value));
}

void RunControl::StartTick() {
    ++startTicks_;
    ShowProgress(startTicks_);
}

void RunControl::JobEnded(int exitCode, bool normalExit, bool started) {
    startPhaseTimer_.stop();
    lastStatusLine_.clear();
    host_->ShowProgress(0, lastStatusLine_);
    if (!running_)
        return;  // stopped: the row already says so
    if (started && normalExit && exitCode == 0) {
        // The encoder says it is done; its output has to say so too. The
        // check runs beside the next job, which need not wait for it.
        unchecked_.push_back({currentRowKey_, runNumber_, jobSerial_, job_});
        CheckNextOutput();
    } else {
        const QString reason =
            !started      ? QStringLiteral("the encoder could not be started")
            : !normalExit ? QStringLiteral("the encoder crashed")
            : lastMessage_.isEmpty()
                ? QStringLiteral("the encoder ended with status %1").arg(exitCode)
                : lastMessage_;
        host_->RowFailed(currentRowKey_, reason);
        MarkRow(currentRowKey_, false, true);
    }
    currentRowKey_ = 0;
    ++currentRow_;
    if (currentRow_ < host_->RowCount())
        StartJob();
    else
        EndRunOnceChecked();
}

void RunControl::CheckNextOutput() {
    if (outputProbe_.Running() || unchecked_.empty())
        return;
    const JobTemplate& job = unchecked_.front().jobTemplate;
    outputProbe_.Start(job.EncoderPath, job.ProgramFolder, job.TargetFile, true);
}

void RunControl::OutputProbed() {
    if (unchecked_.empty())
        return;
    const UncheckedOutput output = unchecked_.front();
    unchecked_.pop_front();
    const QString shortfall =
        OutputShortfall(outputProbe_.Report(), ExpectedOutput(output.jobTemplate));
    if (!shortfall.isEmpty())
        qWarning("%s: %s", qUtf8Printable(output.jobTemplate.TargetFile),
                 qUtf8Printable(shortfall));
    // A row converted again meanwhile shows its new job instead.
    if (lastJobOfRow_.value(output.rowKey) == output.serial) {
        if (!shortfall.isEmpty())
            host_->RowFailed(output.rowKey, shortfall);
        MarkRow(output.rowKey, shortfall.isEmpty(), output.run == runNumber_);
    }
    CheckNextOutput();
    if (running_ && jobsOver_ && unchecked_.empty())
        EndRun();
}

void RunControl::MarkRow(uint64_t rowKey, bool done, bool ofThisRun) {
    host_->SetStatusOfRow(rowKey, done ? kFinish : kFailed);
    if (ofThisRun)
        ++(done ? finishedRows_ : failedRows_);
}

void RunControl::EndRunOnceChecked() {
    jobsOver_ = true;
    if (unchecked_.empty())
        EndRun();
}

void RunControl::EndRun() {
    running_ = false;
    startPhaseTimer_.stop();
    host_->PausedChanged(false);
    host_->ConvertingChanged(false);
    host_->ShowProgress(0, lastStatusLine_);
    host_->RunCompleted();
}

void RunControl::Stop() {
    if (!running_)
        return;
    running_ = false;
    if (runner_)
        runner_->Stop();
    host_->SetStatusOfRow(currentRowKey_, kStop);
    currentRowKey_ = 0;
    encoderActive_ = true;
    host_->PausedChanged(false);
    lastStatusLine_.clear();
    host_->ShowProgress(0, lastStatusLine_);
    currentRow_ = host_->RowCount() + 1;
    startPhaseTimer_.stop();
    host_->ConvertingChanged(false);
}

void RunControl::PauseOrContinue() {
    // Not during a DVD job's start phase: there is nothing to pause yet.
    if (!running_ || startPhaseTimer_.isActive() || !runner_ || !runner_->IsRunning())
        return;
    if (encoderActive_) {
        runner_->Pause();
        encoderActive_ = false;
    } else {
        runner_->Continue();
        encoderActive_ = true;
    }
    host_->PausedChanged(!encoderActive_);
}
