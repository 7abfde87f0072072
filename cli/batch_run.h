#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "cli/batch_sources.h"
#include "cli/profile_arguments.h"
#include "convert/job_template.h"
#include "sources/row_state.h"

class ProgressPrinter;

// What every job of a batch shares.
struct BatchSettings {
    int profile = 0;
    ChoiceArguments choices;
    QString outputName;    // template; empty: the row's caption
    QString outputFolder;  // absolute
    bool dvdEdition = false;
    QString encoderPath;
    QString programFolder;
    int jobs = 1;  // conversions at once: 1.., or kAtOnceAuto
    bool keepHdr = true;
};

// The placeholders of an --output-name template; empty when there is nothing
// wrong with it, else why.
QString OutputNameProblem(const QString& outputName);
// The caption the job template names row's output after.
QString OutputCaption(const QString& outputName, const BatchRow& row, int profile);

// Runs the rows of a batch through the window's run control, settings.jobs at a
// time, and tells the printer what happens. Rows with a problem fail without
// being started.
class BatchRun : public QObject {
    Q_OBJECT
  public:
    BatchRun(std::vector<BatchRow>& rows, BatchSettings settings, ProgressPrinter& printer);
    ~BatchRun() override;

    // The job of row index as the window's run would start it now.
    JobTemplate JobOf(int index);
    // Prints the jobs without starting any; the exit status.
    int DryRun();
    // Starts every job; Ended follows (later, from the event loop) once the run is over and
    // the summary printed.
    void Start();
    // Stops the running jobs (their part files go) and ends the run. A job whose encoder
    // has finished keeps its output, whose check may end first (within kCheckGraceMs) to
    // count the job as finished; a second signal ends the run at once.
    void Stop(int signal);
    static constexpr int kCheckGraceMs = 400;

  signals:
    // The exit status: 0 when every job finished, 1 when one failed, 128 + the signal that
    // stopped the run.
    void Ended(int status);

  private:
    class Host;
    friend class Host;
    enum class Outcome { Pending, Running, Finished, Failed, Stopped };

    void JobOutput(int index, const QString& output);
    void JobState(int index, const RowState& state);
    bool Over() const;
    // Ends the batch once it is over: the summary, and Ended.
    void EndIfOver();
    void End();
    // A stopped job whose output stays: what the row's end is told, and why.
    void StoppedWithOutput(int index, const QString& why);

    std::vector<BatchRow>& rows_;
    BatchSettings settings_;
    ProgressPrinter& printer_;
    std::unique_ptr<Host> host_;
    std::vector<Outcome> outcomes_;
    std::vector<QString> outputs_;
    int signal_ = 0;
    bool over_ = false;
    bool checkGraceOver_ = false;
    bool ending_ = false;
};
