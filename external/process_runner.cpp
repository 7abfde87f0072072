#include "process_runner.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QFile>
#include <QTimer>

namespace {

// Runs in the child between fork and exec: the child hears SIGCONT when the
// thread that started it (ours) dies. SIGCONT, not SIGTERM, because it also
// wakes an encoder we had paused; the encoder, watching its parent, then
// finds us gone and stops as on SIGTERM. A parent that died before this call was made can no longer
// send it, so the child then does not start at all.
void EndWithParent(pid_t parent) {
    if (::prctl(PR_SET_PDEATHSIG, SIGCONT) != 0 || ::getppid() != parent)
        ::_exit(127);
}

}  // namespace

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    const pid_t self = ::getpid();
    process_.setChildProcessModifier([self] { EndWithParent(self); });
    // The child learns who its parent must be before it can be adopted by
    // another: a death during its start-up then cannot go unnoticed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("REGISTER_DAT_PARENT"), QString::number(self));
    process_.setProcessEnvironment(environment);
    connect(&process_, &QProcess::readyRead, this, &ProcessRunner::ReadAvailable);
    connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        Finish(code, status == QProcess::NormalExit, true);
    });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Reported through the event queue, like every other end, so that a
        // caller never sees the end before Start has returned.
        if (error == QProcess::FailedToStart)
            QMetaObject::invokeMethod(
                this, [this] { Finish(-1, false, false); }, Qt::QueuedConnection);
    });
}

ProcessRunner::~ProcessRunner() {
    // A child cannot outlive its runner here: ask it to end so that it can
    // remove its unfinished output, and make sure it is not left stopped.
    if (process_.state() != QProcess::NotRunning) {
        process_.disconnect(this);
        if (paused_)
            ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
        process_.terminate();
        if (!process_.waitForFinished(kStopGraceMs)) {
            process_.kill();
            process_.waitForFinished(2000);
            RemoveLeftoverFile();
        }
    }
}

bool ProcessRunner::Start(const QString& program, const QStringList& arguments,
                          const QString& workingFolder) {
    ++startSerial_;
    ended_ = false;
    paused_ = false;
    findLeftover_ = nullptr;
    lines_ = ConsoleLineAssembler();
    process_.setWorkingDirectory(workingFolder);
    process_.setProgram(program);
    process_.setArguments(arguments);
    // The child reads nothing from us; closing its input lets it see the end.
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.start(QIODevice::ReadOnly);
    return process_.state() != QProcess::NotRunning;
}

bool ProcessRunner::IsRunning() const {
    return process_.state() != QProcess::NotRunning;
}

qint64 ProcessRunner::ProcessId() const {
    return process_.processId();
}

void ProcessRunner::Pause() {
    if (!IsRunning() || paused_)
        return;
    if (::kill(static_cast<pid_t>(process_.processId()), SIGSTOP) == 0)
        paused_ = true;
}

void ProcessRunner::Continue() {
    if (!IsRunning() || !paused_)
        return;
    if (::kill(static_cast<pid_t>(process_.processId()), SIGCONT) == 0)
        paused_ = false;
}

void ProcessRunner::Stop() {
    if (!IsRunning())
        return;
    // Asked politely first so that the child can remove what it left
    // unfinished; a stopped child must be continued to hear it.
    const pid_t pid = static_cast<pid_t>(process_.processId());
    process_.terminate();
    if (paused_)
        ::kill(pid, SIGCONT);
    paused_ = false;
    // The kill is for this process only: the runner may have started the next one by then.
    QTimer::singleShot(kStopGraceMs, this, [this, serial = startSerial_] {
        if (serial == startSerial_ && IsRunning())
            process_.kill();
    });
}

void ProcessRunner::ReadAvailable() {
    const QByteArray chunk = process_.readAll();
    if (chunk.isEmpty())
        return;
    emit Output(chunk);
    for (const QString& line : lines_.Feed(chunk))
        emit Line(line);
}

void ProcessRunner::Finish(int exitCode, bool normalExit, bool started) {
    if (ended_)
        return;
    // Everything the child wrote is delivered before its end.
    ReadAvailable();
    if (started && !normalExit)
        RemoveLeftoverFile();
    ended_ = true;
    paused_ = false;
    emit Ended(exitCode, normalExit, started);
}

void ProcessRunner::RemoveLeftoverFile() {
    if (findLeftover_) {
        const QString leftover = findLeftover_();
        if (!leftover.isEmpty())
            QFile::remove(leftover);
    }
    findLeftover_ = nullptr;
}
