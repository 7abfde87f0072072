#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/part_context.h"
#include "probe/probe_report.h"

class ProbeSource;
class QTimer;
class SourceAdderHost;

// Adds sources to the job list: files and folders chosen, dropped or named on the command
// line. Each file is probed by the encoder while the window keeps painting and answering;
// a close asked for meanwhile happens once the adding has unwound.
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
    // Probes one file and appends its row; false when it was skipped.
    bool AddSourceFile(const QString& path);
    // The media record of a file as the encoder reads it; nothing for a file that is not
    // one, or when the adding was cancelled.
    std::optional<SourceInfo> ProbeFile(const QString& path);
    // Selects a row if none is, and brings the commands up to date.
    void FinishAdding();

    bool Adding() const { return adding_ > 0; }
    bool Cancelled() const { return cancelled_; }
    // The window is closing: the probe waited for ends, and the close is repeated once the
    // adding has unwound. False when nothing was being added.
    bool PostponeClose();

    // Marks the window busy adding sources for as long as it lives.
    class Scope {
      public:
        explicit Scope(SourceAdder& adder) : adder_(adder) { ++adder_.adding_; }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        SourceAdder& adder_;
    };

  private:
    enum class Origin { Dropped, Given };
    void AddSources(const QStringList& paths, Origin origin);
    void AddWaitingSources();

    QWidget& window_;
    SourceAdderHost& host_;
    const MainState& state_;
    JobList& jobs_;
    UserPrompts& prompts_;
    ProbeSource* probe_ = nullptr;
    int adding_ = 0;
    bool cancelled_ = false;
    bool closeRequested_ = false;
    QString lastAddedFolder_;  // where the folder chooser of Add Folder opens
    QStringList waiting_;      // given sources not yet added
    // Files of this adding that could not be read, with why, said when it ends.
    QStringList unreadable_;
    QTimer* waitTimer_ = nullptr;
};
