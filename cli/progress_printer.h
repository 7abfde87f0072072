#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdio>

// How the events of a run are written to standard output.
enum class PrintMode {
    Terminal,  // a progress bar redrawn in place, one line left per job
    Plain,     // whole lines only: a pipe or a log file
    Json,      // one JSON object a line, for scripts
};

// The mode for standard output: JSON when asked, the bar on a terminal.
PrintMode ChoosePrintMode(bool json);

// Tells what happens to the jobs of a run, numbered from 1 ("3/40").
class ProgressPrinter {
  public:
    // Progress and results go to out, failures to err (all to out as JSON lines).
    ProgressPrinter(PrintMode mode, int jobCount, FILE* out = stdout, FILE* err = stderr);

    // A job of a dry run: its output and the encoder's command line.
    void Planned(int job, const QString& source, const QString& output, const QString& commandLine,
                 const QStringList& arguments);
    void Started(int job, const QString& source, const QString& output);
    // percent 0..100 of the job.
    void Progress(int job, double percent);
    void Finished(int job, const QString& output);
    void Failed(int job, const QString& source, const QString& reason);
    void Stopped(int job, const QString& source);
    // The last line: how many jobs ended which way; signal is the one that stopped the run.
    void Summary(int finished, int failed, int stopped, int notStarted, int signal);

  private:
    struct Running {
        QString source;
        QElapsedTimer clock;
        int lastStep = 0;  // plain mode: the last tenth told
    };
    QString Counter(int job) const;
    void Write(const QString& text);
    void WriteJson(const QList<QPair<QString, QVariant>>& fields);
    void ClearLiveLine();

    PrintMode mode_;
    int jobCount_;
    FILE* out_;
    FILE* err_;
    QHash<int, Running> running_;
    bool liveLine_ = false;
    QElapsedTimer runClock_;
};
