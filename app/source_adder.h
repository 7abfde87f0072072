#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/part_context.h"
#include "probe/probe_queue.h"
#include "probe/probe_report.h"

class QTimer;
class SourceAdderHost;

// Adds sources to the job list: files and folders chosen, dropped or named on the command
// line. The files are read by the encoder in the background, one after another, and their
// rows come in the list's order as the reading ends; the window answers all the while.
class SourceAdder : public QObject {
    Q_OBJECT
  public:
    SourceAdder(const PartContext& context, SourceAdderHost& host);

    void AddFiles();
    void AddFolder();
    // Adds the videos of one folder, as Add Folder does once a folder is chosen.
    void AddFolderEntries(const QString& folder);
    // Adds what was dropped: files, folders, and in the DVD editions disc folders and IFO
    // files, each the way its own command adds it.
    void AddDroppedSources(const QStringList& paths);
    // Files and folders named on the command line, added as given sources.
    void AddCommandLineSources(const QStringList& arguments);
    // Absolute paths given to the program, on its command line or by a later start: added
    // as if dropped, once the window is free to add. During a run or a preview they wait
    // for its end, and the hint line says so.
    void AddGivenSources(const QStringList& paths);
    // What the hint line says while given sources wait; empty when none do.
    QString WaitingNote() const;
    // Reads a file in its turn and appends its row; one that cannot be read is named on
    // the hint line when the adding ends.
    void AddSourceFile(const QString& path);
    // Reads a file in its turn: answer has its media record, or nothing for a file that is
    // not a media file.
    void ProbeInTurn(const QString& path, ProbeQueue::Answer answer);
    // Calls step once everything asked before it is done.
    void InTurn(std::function<void()> step);
    // The window is busy adding from now until the matching EndAdding (a disc being listed,
    // a question about the rows to add): nothing asked after it is done meanwhile.
    void BeginAdding();
    void EndAdding();
    // Selects a row if none is, brings the commands up to date and names what could not be
    // read; done at the end of every adding.
    void FinishAdding();
    // Ends the adding at once: files not yet read are dropped, the reading under way ends,
    // and nothing asked to follow them is done. The rows added so far stay.
    void Cancel();

    bool Adding() const { return probes_->Busy() || probes_->Held(); }
    // Counts the cancels: whoever waits for something may see whether one came meanwhile.
    int Cancels() const { return cancels_; }

  signals:
    // The adding was cancelled: whatever goes on for it in the background stops.
    void Cancelled();

  private:
    enum class Origin { Dropped, Given };
    void AddSources(const QStringList& paths, Origin origin);
    void AddWaitingSources();

    QWidget& window_;
    SourceAdderHost& host_;
    const MainState& state_;
    JobList& jobs_;
    UserPrompts& prompts_;
    ProbeQueue* probes_ = nullptr;
    int cancels_ = 0;
    QString lastAddedFolder_;  // where the folder chooser of Add Folder opens
    QStringList waiting_;      // given sources not yet added
    // Files of this adding that could not be read, with why, said when it ends.
    QStringList unreadable_;
    QTimer* waitTimer_ = nullptr;
};
