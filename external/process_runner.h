#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

#include "external/console_lines.h"

// Runs one child process from a program and an argument list (never through
// a shell), with standard output and standard error merged. Reports every
// read as raw bytes and as console lines, and the end exactly once. The
// process can be paused, continued and stopped. The child is asked to end
// (SIGTERM) when this program dies, so that no child outlives it.
class ProcessRunner : public QObject {
    Q_OBJECT
  public:
    explicit ProcessRunner(QObject* parent = nullptr);
    ~ProcessRunner() override;

    // Starts the process. Ended follows in every case, with started false
    // when the program could not be run; false here only when that is known at once.
    bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder);
    bool IsRunning() const;
    bool IsPaused() const { return paused_; }
    qint64 ProcessId() const;
    // Finds the file the child removes itself when it ends or is asked to
    // (its unfinished output, whose name the child chooses). When the child
    // is killed or crashes instead, the runner removes that file, and only it.
    void SetLeftoverFinder(std::function<QString()> find) { findLeftover_ = std::move(find); }

    void Pause();     // SIGSTOP
    void Continue();  // SIGCONT
    // Ends the process, also when it is paused: it is asked to end and
    // killed when it has not after a short grace; a stopped process is never
    // left behind.
    void Stop();
    static constexpr int kStopGraceMs = 3000;

  signals:
    void Output(const QByteArray& chunk);
    void Line(const QString& line);
    // exitCode is meaningful only when normalExit is true; started is false
    // when the program could not be run at all.
    void Ended(int exitCode, bool normalExit, bool started);

  private:
    void ReadAvailable();
    void Finish(int exitCode, bool normalExit, bool started);
    void RemoveLeftoverFile();

    QProcess process_;
    ConsoleLineAssembler lines_;
    bool paused_ = false;
    bool ended_ = true;
    int startSerial_ = 0;  // counts the processes started
    std::function<QString()> findLeftover_;
};
