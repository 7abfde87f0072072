#include "cli/batch_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include "cli/progress_printer.h"
#include "convert/row_job.h"
#include "convert/run_control.h"
#include "external/process_runner.h"

namespace {

// The run control's words for a row's end.
const QString kFinish = QStringLiteral("Finish");
const QString kFailed = QStringLiteral("Failed");
const QString kStop = QStringLiteral("Stop");

}  // namespace

// One run control over its share of the rows (every jobs-th row).
class BatchRun::Lane : public RunHost {
  public:
    Lane(BatchRun& run, std::vector<int> rows, bool dvdEdition)
        : run_(run), rows_(std::move(rows)), control_(this, dvdEdition) {}

    bool Start() { return control_.Start(); }
    void Stop() { control_.Stop(); }
    bool EncoderRunning() const { return control_.EncoderProcessId() != 0; }

    int RowCount() const override { return static_cast<int>(rows_.size()); }
    bool RowChecked(int) const override { return true; }
    uint64_t RowKey(int row) const override { return static_cast<uint64_t>(rows_[row]) + 1; }
    JobTemplate BuildJob(int row) override {
        current_ = rows_[row];
        JobTemplate job = run_.JobOf(current_);
        run_.JobStarted(current_, job);
        return job;
    }
    void SetStatusOfRow(uint64_t rowKey, const QString& text) override {
        if (rowKey != 0 && (text == kFinish || text == kFailed || text == kStop))
            run_.JobEnded(static_cast<int>(rowKey - 1), text);
    }
    void RowFailed(uint64_t rowKey, const QString& reason) override {
        if (rowKey != 0)
            run_.reasons_[rowKey - 1] = reason;
    }
    void ShowProgress(int value, const QString&) override {
        if (current_ < 0)
            return;
        // The encoder may have taken a numbered name while it ran; the run
        // control's job says where the output went.
        if (control_.Job().TargetFile != run_.outputs_[current_] && control_.Running())
            run_.outputs_[current_] = control_.Job().TargetFile;
        if (value > 0)
            run_.JobProgress(current_, value / 100.0);
    }
    void ConvertingChanged(bool) override {}
    void PausedChanged(bool) override {}
    void RunCompleted() override { run_.LaneDone(); }
    void ShowInformation(const QString&) override {}

  private:
    BatchRun& run_;
    std::vector<int> rows_;
    int current_ = -1;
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
      reasons_(rows.size()),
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
    return BuildRowJob(context, OutputCaption(settings_.outputName, row, settings_.profile),
                       row.record);
}

int BatchRun::DryRun() {
    int problems = 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (!rows_[i].problem.isEmpty()) {
            printer_.Failed(i + 1, rows_[i].label, rows_[i].problem);
            ++problems;
            continue;
        }
        const JobTemplate job = JobOf(i);
        printer_.Planned(i + 1, rows_[i].label, job.TargetFile, CommandLine(job),
                         QStringList{job.EncoderPath} + ArgumentList(job));
    }
    return problems > 0 ? 1 : 0;
}

void BatchRun::JobStarted(int index, const JobTemplate& job) {
    outcomes_[index] = Outcome::Running;
    outputs_[index] = job.TargetFile;
    printer_.Started(index + 1, rows_[index].label, job.TargetFile);
}

void BatchRun::JobProgress(int index, double percent) {
    if (outcomes_[index] == Outcome::Running)
        printer_.Progress(index + 1, percent);
}

void BatchRun::JobEnded(int index, const QString& status) {
    if (outcomes_[index] != Outcome::Running)
        return;
    // An encoder that heard the terminal's Ctrl+C itself ends before we stop it.
    if (status == kStop || (signal_ != 0 && status == kFailed)) {
        outcomes_[index] = Outcome::Stopped;
        printer_.Stopped(index + 1, rows_[index].label);
    } else if (status == kFinish) {
        outcomes_[index] = Outcome::Finished;
        printer_.Finished(index + 1, outputs_[index]);
    } else {
        outcomes_[index] = Outcome::Failed;
        printer_.Failed(
            index + 1, rows_[index].label,
            reasons_[index].isEmpty() ? QStringLiteral("the conversion failed") : reasons_[index]);
    }
}

void BatchRun::LaneDone() {
    if (--lanesRunning_ <= 0)
        over_ = true;
}

int BatchRun::Exec() {
    std::vector<std::vector<int>> shares(qMax(settings_.jobs, 1));
    // Rows whose outputs would start from the same free name share a lane: two jobs
    // at once would both be given it, and the second to start could find the other's
    // numbered output already standing at its own name.
    QHash<QString, size_t> laneOfName;
    size_t next = 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (!rows_[i].problem.isEmpty()) {
            outcomes_[i] = Outcome::Failed;
            printer_.Failed(i + 1, rows_[i].label, rows_[i].problem);
            continue;
        }
        QString name = OutputCaption(settings_.outputName, rows_[i], settings_.profile).trimmed();
        if (const int dot = static_cast<int>(name.lastIndexOf(QLatin1Char('.'))); dot > 0)
            name.truncate(dot);
        auto lane = laneOfName.find(name);
        if (lane == laneOfName.end())
            lane = laneOfName.insert(name, next++ % shares.size());
        shares[*lane].push_back(i);
    }
    for (std::vector<int>& share : shares)
        if (!share.empty())
            lanes_.push_back(std::make_unique<Lane>(*this, std::move(share), settings_.dvdEdition));
    lanesRunning_ = static_cast<int>(lanes_.size());
    for (const auto& lane : lanes_)
        if (!lane->Start())
            LaneDone();
    while (!over_ && lanesRunning_ > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    int finished = 0, failed = 0, stopped = 0, notStarted = 0;
    for (Outcome outcome : outcomes_) {
        finished += outcome == Outcome::Finished;
        failed += outcome == Outcome::Failed;
        stopped += outcome == Outcome::Stopped || outcome == Outcome::Running;
        notStarted += outcome == Outcome::Pending;
    }
    printer_.Summary(finished, failed, stopped, notStarted, signal_);
    if (signal_ != 0)
        return 128 + signal_;
    return failed > 0 || finished < static_cast<int>(rows_.size()) ? 1 : 0;
}

void BatchRun::Stop(int signal) {
    if (signal_ != 0)
        return;
    signal_ = signal;
    for (const auto& lane : lanes_)
        lane->Stop();
    WaitForEncoders();
    over_ = true;
}

void BatchRun::WaitForEncoders() {
    // Each encoder removes its part file as it ends; one that does not end is
    // killed by its runner, which removes the file instead.
    QElapsedTimer waited;
    waited.start();
    const auto anyRunning = [this] {
        for (const auto& lane : lanes_)
            if (lane->EncoderRunning())
                return true;
        return false;
    };
    while (anyRunning() && waited.elapsed() < ProcessRunner::kStopGraceMs + 2000) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}
