#include "run_control.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "convert/output_check.h"
#include "convert/progress.h"
#include "external/process_runner.h"

namespace {
// Jobs of the same encoder options cost the same per second of source: the profile's options,
// the disc standard, the share of the cores, the picture size and the video rate.
QString ProfileKeyOf(const JobTemplate& job) {
    const QString size =
        job.Size ? QStringLiteral("%1x%2").arg(job.Size->width).arg(job.Size->height) : QString();
    return QStringList{ProfileWords(job).join(QLatin1Char(' ')),
                       job.DiscTarget,
                       QString::number(job.Cores),
                       size,
                       QString::number(job.FrameRate),
                       QString::number(job.VideoBitrate)}
        .join(QLatin1Char('|'));
}

constexpr qint64 kMegabyte = 1024 * 1024;
// Room kept free beyond a job's estimated size: estimates are rough, and the folder is not
// the job's alone.
constexpr qint64 kSpaceMargin = 50 * kMegabyte;

qint64 FreeBytesOf(const QString& folder) {
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}
}  // namespace

struct RunControl::ActiveJob {
    int row = 0;
    int ordinal = 0;  // its place among the batch's jobs, from 1
    uint64_t rowKey = 0;
    int serial = 0;
    JobLoad load = JobLoad::Light;
    JobTemplate job;
    std::unique_ptr<ProcessRunner> runner;
    JobPace pace;
    qint64 startedMs = 0;
    qint64 pausedMs = 0;
    QString lastMessage;  // the encoder's last word, which says why it failed
};

RunControl::RunControl(RunHost* host, bool dvdEdition, QObject* parent)
    : QObject(parent), host_(host), dvdEdition_(dvdEdition), freeSpace_(FreeBytesOf) {
    cores_ = std::max(1, QThread::idealThreadCount());
    clock_.start();
    startPhaseTimer_.setInterval(1000);
    connect(&startPhaseTimer_, &QTimer::timeout, this, &RunControl::StartTick);
}

RunControl::~RunControl() = default;

qint64 RunControl::EncoderProcessId() const {
    for (auto it = active_.rbegin(); it != active_.rend(); ++it)
        if ((*it)->runner && (*it)->runner->IsRunning())
            return (*it)->runner->ProcessId();
    return 0;
}

QList<qint64> RunControl::EncoderProcessIds() const {
    QList<qint64> ids;
    for (const auto& active : active_)
        if (active->runner && active->runner->IsRunning())
            ids << active->runner->ProcessId();
    return ids;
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
    runStartedMs_ = clock_.elapsed();
    jobsOver_ = false;
    currentRow_ = 0;
    nextRow_ = 0;
    finishedRows_ = 0;
    failedRows_ = 0;
    startTicks_ = 0;
    jobsStarted_ = 0;
    endedSeconds_ = 0;
    slots_ = JobsAtOnce(atOnce_, cores_);
    // Every row's own name is known before the first job takes one.
    QSet<QString> plainNames;
    for (int row = NextRowToConvert(0); row < host_->RowCount(); row = NextRowToConvert(row + 1))
        plainNames.insert(RunNames::PlainName(host_->BuildJob(row)));
    names_.Begin(std::move(plainNames));
    encoderActive_ = true;
    heldForSpace_ = false;
    running_ = true;
    host_->ConvertingChanged(true);
    FillSlots();
    return true;
}

int RunControl::NextRowToConvert(int row) const {
    // Only the checked rows, in every edition: an unchecked box means "not this one".
    while (row < host_->RowCount() && (!host_->RowChecked(row) || host_->RowSkipped(row)))
        ++row;
    return std::min(row, host_->RowCount());
}

void RunControl::FillSlots() {
    while (running_) {
        const int row = NextRowToConvert(nextRow_);
        if (row >= host_->RowCount()) {
            if (active_.empty())
                EndRunOnceChecked();
            return;
        }
        // A paused run starts no encoder until it continues.
        if (!encoderActive_ || heldForSpace_ || static_cast<int>(active_.size()) >= slots_)
            return;
        JobTemplate job = host_->BuildJob(row);
        const JobLoad load = LoadOfJob(job);
        QList<JobLoad> loads;
        for (const auto& other : active_)
            loads << other->load;
        if (!MayStartBeside(atOnce_, cores_, load, loads))
            return;
        QDir().mkpath(QFileInfo(job.TargetFile).absolutePath());
        const QString shortage = SpaceShortage(job);
        if (!shortage.isEmpty() && host_->HoldForSpace(shortage)) {
            heldForSpace_ = true;
            host_->PausedChanged(true);
            return;
        }
        ReserveTarget(job);
        if (!shortage.isEmpty()) {
            const uint64_t rowKey = host_->RowKey(row);
            // An earlier job's check of this row no longer speaks for it.
            lastJobOfRow_[rowKey] = ++jobSerial_;
            nextRow_ = row + 1;
            MarkRow(rowKey, RowState::Failed(shortage), true);
            continue;
        }
        // A job that may run beside others keeps to its share of the cores; one that runs
        // alone (one at a time, or a whole job under Auto) has them all.
        if (!(atOnce_ == kAtOnceAuto && load == JobLoad::Whole))
            LimitCores(job, slots_, cores_);
        // Looked up under the key its cost is learnt under when it ends: with its share.
        profileKey_ = ProfileKeyOf(job);

        auto active = std::make_unique<ActiveJob>();
        active->row = row;
        active->ordinal = ++jobsStarted_;
        active->rowKey = host_->RowKey(row);
        active->serial = ++jobSerial_;
        active->load = load;
        active->job = job;
        active->pace = JobPace(static_cast<double>(job.DurationSeconds));
        lastJobOfRow_[active->rowKey] = active->serial;
        nextRow_ = row + 1;
        currentRow_ = row;
        job_ = job;
        ActiveJob& started = *active;
        active_.push_back(std::move(active));
        // From now on the row stands for this job: not for what an earlier job left.
        host_->SetOutputOfRow(started.rowKey, job.TargetFile);
        host_->SetRowState(started.rowKey, job.DurationSeconds > 0 ? RowState::Running(0)
                                                                   : RowState::RunningFor(0));
        const bool startPhase = dvdEdition_ && OneAtATime();
        if (startPhase) {
            lastStatusLine_.clear();
            host_->ShowProgress(0, lastStatusLine_);
        }
        StartRunner(started);
        if (startPhase && running_ && started.runner->IsRunning())
            startPhaseTimer_.start();
        emit JobStarted(job);
    }
}

void RunControl::ReserveTarget(JobTemplate& job) {
    // Jobs at once choose before any of their files is there: the run's names keep them apart.
    job.TargetFile = names_.Reserve(job, OutputNameExists);
}

QString RunControl::SpaceShortage(const JobTemplate& job) const {
    const QString folder = QFileInfo(job.TargetFile).absolutePath();
    const qint64 free = freeSpace_ ? freeSpace_(folder) : -1;
    const qint64 needed = std::max<qint64>(0, job.EstimatedBytes) + kSpaceMargin;
    if (free < 0 || free >= needed)
        return {};
    return QStringLiteral("Not enough space in %1: %2 MB free, about %3 MB needed")
        .arg(QDir::toNativeSeparators(folder))
        .arg(free / kMegabyte)
        .arg((needed + kMegabyte - 1) / kMegabyte);
}

void RunControl::StartRunner(ActiveJob& active) {
    host_->PausedChanged(false);
    active.runner = std::make_unique<ProcessRunner>();
    ActiveJob* job = &active;
    connect(active.runner.get(), &ProcessRunner::Line, this,
            [this, job](const QString& line) { ProgressLine(job, line); });
    connect(active.runner.get(), &ProcessRunner::Ended, this,
            [this, job](int exitCode, bool normalExit, bool started) {
                JobEnded(job, exitCode, normalExit, started);
            });
    active.startedMs = clock_.elapsed();
    const JobTemplate& t = active.job;
    if (active.runner->Start(t.EncoderPath, ArgumentList(t), t.ProgramFolder))
        active.runner->SetLeftoverFinder([target = t.TargetFile, pid = active.runner->ProcessId()] {
            return EncoderPartFile(target, pid);
        });
}

void RunControl::ProgressLine(ActiveJob* active, const QString& line) {
    const QString announced = AnnouncedOutput(line, active->job.TargetFile);
    if (!announced.isEmpty() && running_) {
        // The output check looks where the encoder really wrote.
        active->job.TargetFile = announced;
        host_->SetOutputOfRow(active->rowKey, announced);
        return;
    }
    // The encoder's last word before it fails says why.
    if (!line.startsWith(QLatin1String("frame=")) && !line.trimmed().isEmpty())
        active->lastMessage = line.trimmed();
    const qint64 seconds = ParseProgressSeconds(line);
    if (seconds == 0 || !running_)
        return;
    active->pace.Note(clock_.elapsed(), ProgressTime(line));
    if (const qint64 kb = ProgressSizeKb(line); kb >= 0)
        host_->SetWrittenSizeOfRow(active->rowKey, kb * 1024);
    lastStatusLine_ = line;
    const qint64 duration = active->job.DurationSeconds;
    if (OneAtATime()) {
        startPhaseTimer_.stop();
        ShowBatch();
        if (duration <= 0) {
            // Without a duration there is no percentage: show the time reached.
            host_->ShowProgress(static_cast<int>(startTicks_), lastStatusLine_);
            host_->SetRowState(active->rowKey, RowState::RunningFor(seconds));
            return;
        }
        ShowProgress(active->rowKey, ScaledProgress(seconds, startTicks_, duration));
        return;
    }
    host_->SetRowState(active->rowKey, duration > 0
                                           ? RowState::Running(std::clamp<qint64>(
                                                 ScaledProgress(seconds, 0, duration), 0, 10000))
                                           : RowState::RunningFor(seconds));
    ShowBatch();
}

void RunControl::ShowProgress(uint64_t rowKey, qint64 value) {
    if (!startPhaseTimer_.isActive())
        value += startTicks_;
    host_->ShowProgress(static_cast<int>(std::clamp<qint64>(value, 0, 1000000)), lastStatusLine_);
    host_->SetRowState(rowKey, RowState::Running(value));
}

void RunControl::StartTick() {
    ++startTicks_;
    if (!active_.empty())
        ShowProgress(active_.front()->rowKey, startTicks_);
}

void RunControl::ShowBatch() {
    double total = endedSeconds_, done = endedSeconds_;
    const double cost = costs_.SecondsPerSourceSecond(profileKey_);
    QList<double> lefts, speeds;
    for (const auto& active : active_) {
        const double duration = static_cast<double>(active->job.DurationSeconds);
        const double jobDone = std::min(active->pace.DoneSeconds(), duration);
        total += duration;
        done += jobDone;
        double left = active->pace.SecondsLeft();
        // Until its own pace is known, a job goes as the finished ones of its profile went.
        if (left < 0 && cost >= 0 && duration > 0)
            left = (duration - jobDone) * cost;
        lefts << left;
        speeds << active->pace.Speed();
    }
    int waitingRows = 0;
    bool waitingUnknown = false;  // a waiting row of unknown length
    double waitingSeconds = 0;
    for (int row = NextRowToConvert(nextRow_); row < host_->RowCount();
         row = NextRowToConvert(row + 1)) {
        ++waitingRows;
        const qint64 seconds = host_->RowSeconds(row);
        waitingUnknown = waitingUnknown || seconds <= 0;
        waitingSeconds += static_cast<double>(std::max<qint64>(0, seconds));
    }
    total += waitingSeconds;
    const int jobs = jobsStarted_ + waitingRows;
    const int ended = jobsStarted_ - static_cast<int>(active_.size());
    // By the length of the sources; by rows only when no length is known.
    const int share = total > 0 ? static_cast<int>(std::lround(done / total * 10000))
                                : (jobs > 0 ? ended * 10000 / jobs : 0);
    QString text;
    if (!active_.empty()) {
        // No time for all while a row's length, and so its share of it, is unknown.
        const double allLeft = waitingUnknown
                                   ? -1
                                   : BatchSecondsLeft(lefts, speeds, waitingSeconds, cost,
                                                      static_cast<int>(active_.size()));
        text = TimeLeftText(active_.back()->ordinal, jobs, lefts.last(), allLeft);
    }
    host_->ShowTimeLeft(std::clamp(share, 0, 10000), text);
    if (!OneAtATime())
        host_->ShowProgress(std::clamp(share, 0, 10000), lastStatusLine_);
}

void RunControl::JobEnded(ActiveJob* job, int exitCode, bool normalExit, bool started) {
    const auto it = std::find_if(active_.begin(), active_.end(),
                                 [job](const auto& active) { return active.get() == job; });
    if (it == active_.end())
        return;
    std::unique_ptr<ActiveJob> active = std::move(*it);
    active_.erase(it);
    // Its runner is the one whose signal brought us here: let it go once that has returned.
    active->runner->disconnect(this);
    active->runner.release()->deleteLater();
    if (OneAtATime()) {
        startPhaseTimer_.stop();
        lastStatusLine_.clear();
        host_->ShowProgress(0, lastStatusLine_);
    }
    if (!running_)
        return;
    const double duration = static_cast<double>(active->job.DurationSeconds);
    endedSeconds_ += duration;
    if (started && normalExit && exitCode == 0) {
        const qint64 tookMs = clock_.elapsed() - active->startedMs - active->pausedMs;
        costs_.JobDone(ProfileKeyOf(active->job), duration, tookMs / 1000.0);
        // The encoder says it is done; its output has to say so too. The
        // check runs beside the next job, which need not wait for it.
        unchecked_.push_back({active->rowKey, runNumber_, active->serial, active->job});
        CheckNextOutput();
    } else {
        const QString reason =
            !started      ? QStringLiteral("the encoder could not be started")
            : !normalExit ? QStringLiteral("the encoder crashed")
            : active->lastMessage.isEmpty()
                ? QStringLiteral("the encoder ended with status %1").arg(exitCode)
                : active->lastMessage;
        MarkRow(active->rowKey, RowState::Failed(reason), true);
    }
    if (!OneAtATime())
        ShowBatch();
    FillSlots();
}

void RunControl::CheckNextOutput() {
    while (!unchecked_.empty() && static_cast<int>(checking_.size()) < std::max(1, slots_)) {
        OutputCheck check{unchecked_.front(), std::make_unique<ProbeSource>()};
        unchecked_.pop_front();
        ProbeSource* probe = check.probe.get();
        connect(probe, &ProbeSource::Finished, this, [this, probe] { OutputProbed(probe); });
        checking_.push_back(std::move(check));
        const JobTemplate job = checking_.back().output.jobTemplate;
        probe->Start(job.EncoderPath, job.ProgramFolder, job.TargetFile, true);
    }
}

void RunControl::OutputProbed(ProbeSource* probe) {
    const auto it = std::find_if(checking_.begin(), checking_.end(),
                                 [probe](const OutputCheck& c) { return c.probe.get() == probe; });
    if (it == checking_.end())
        return;
    const UncheckedOutput output = it->output;
    QString shortfall = OutputShortfall(probe->Report(), ExpectedOutput(output.jobTemplate));
    // The probe is the one whose signal brought us here: it goes once that has returned.
    it->probe.release()->deleteLater();
    checking_.erase(it);
    if (!shortfall.isEmpty()) {
        qWarning("%s: %s", qUtf8Printable(output.jobTemplate.TargetFile),
                 qUtf8Printable(shortfall));
        // Not left under the name a finished output has: nobody takes it for one.
        const QString kept = SetAsideIncomplete(output.jobTemplate.TargetFile);
        if (!kept.isEmpty()) {
            shortfall +=
                QStringLiteral("; what was written is kept as %1").arg(QFileInfo(kept).fileName());
            if (lastJobOfRow_.value(output.rowKey) == output.serial)
                host_->SetOutputOfRow(output.rowKey, kept);
        }
    }
    // A row converted again meanwhile shows its new job instead.
    if (lastJobOfRow_.value(output.rowKey) == output.serial)
        MarkRow(output.rowKey,
                shortfall.isEmpty() ? RowState::Finished() : RowState::Failed(shortfall),
                output.run == runNumber_);
    CheckNextOutput();
    if (running_ && jobsOver_ && unchecked_.empty() && checking_.empty())
        EndRun();
}

void RunControl::MarkRow(uint64_t rowKey, const RowState& end, bool ofThisRun) {
    host_->SetRowState(rowKey, end);
    if (ofThisRun)
        ++(end.phase == RowState::Phase::Finished ? finishedRows_ : failedRows_);
}

void RunControl::EndRunOnceChecked() {
    jobsOver_ = true;
    if (unchecked_.empty() && checking_.empty())
        EndRun();
}

void RunControl::EndRun() {
    running_ = false;
    encoderActive_ = true;
    heldForSpace_ = false;
    startPhaseTimer_.stop();
    host_->PausedChanged(false);
    host_->ConvertingChanged(false);
    host_->ShowProgress(0, lastStatusLine_);
    host_->ShowTimeLeft(-1, QString());
    host_->RunCompleted();
}

void RunControl::RetireRunner(std::unique_ptr<ProcessRunner> runner) {
    // It stops by itself (and removes what it leaves): it goes once it has ended.
    ProcessRunner* retired = runner.release();
    retired->disconnect(this);
    retired->setParent(this);
    if (retired->IsRunning())
        connect(retired, &ProcessRunner::Ended, retired, &QObject::deleteLater);
    else
        retired->deleteLater();
}

void RunControl::Stop() {
    if (!running_)
        return;
    running_ = false;
    for (auto& active : active_) {
        active->runner->Stop();
        host_->SetRowState(active->rowKey, RowState::Stopped());
        RetireRunner(std::move(active->runner));
    }
    active_.clear();
    encoderActive_ = true;
    heldForSpace_ = false;
    host_->PausedChanged(false);
    lastStatusLine_.clear();
    host_->ShowProgress(0, lastStatusLine_);
    currentRow_ = host_->RowCount() + 1;
    nextRow_ = currentRow_;
    startPhaseTimer_.stop();
    host_->ShowTimeLeft(-1, QString());
    host_->ConvertingChanged(false);
}

void RunControl::PauseOrContinue() {
    // Not during a DVD job's start phase: there is nothing to pause yet.
    if (!running_ || startPhaseTimer_.isActive())
        return;
    if (heldForSpace_) {
        // The running jobs went on; the next one looks at the folder's space again.
        heldForSpace_ = false;
        host_->PausedChanged(false);
        FillSlots();
        return;
    }
    const qint64 now = clock_.elapsed();
    if (encoderActive_) {
        bool paused = false;
        for (auto& active : active_)
            if (active->runner->IsRunning()) {
                active->runner->Pause();
                paused = true;
            }
        if (!paused)
            return;
        encoderActive_ = false;
        pausedAtMs_ = now;
    } else {
        for (auto& active : active_) {
            if (active->runner->IsRunning())
                active->runner->Continue();
            active->pausedMs += now - pausedAtMs_;
        }
        encoderActive_ = true;
    }
    host_->PausedChanged(!encoderActive_);
    if (encoderActive_)
        FillSlots();
}
