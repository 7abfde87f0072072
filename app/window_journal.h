#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/part_context.h"
#include "sources/journal_store.h"
#include "sources/list_journal.h"

class JournalHost;
class SourceAdder;

// The window's job list kept on disk as it changes, so that a crash, a kill or a power cut
// loses nothing, and the lists of windows that ended without a close offered back at the
// next start. Closing the window drops its list, as the program always did.
class WindowJournal : public QObject {
    Q_OBJECT
  public:
    // The adder holds other adding off while rows come back, and probes their sources.
    WindowJournal(const PartContext& context, JournalHost& host, SourceAdder& adder);
    ~WindowJournal() override;

    // Once the edition is known (start-up): watches the list and, once the event loop
    // runs, offers the lists of ended sessions.
    void Begin();
    // Takes the journals of ended sessions of this edition, asks once whether their rows
    // come back, and brings them back on Yes; the journals are deleted either way, once
    // the rows are on disk in this window's journal.
    void OfferRestore();
    // A row changed in a way the list does not show (cut marks, stream choices).
    void ListChanged();
    // What changed is written now, and is on disk on return (the session ends).
    void Flush();
    // The window was closed: its list goes with it.
    void Discard();
    // Where this window's journal is written.
    QString Path() const;
    // The rows as the journal keeps them: the part of a write done on the window thread.
    ListJournal Snapshot() const;

  private:
    void WriteNow();
    // Brings the rows back in their order as their sources are read again; the journals
    // they come from go once the rows are on disk in this window's journal. A cancelled
    // adding (the window closing) leaves those journals for the next start.
    void Restore(const std::vector<ClaimedJournal>& claimed, const QStringList& setAside);
    // The end of a restore: every row is back.
    void RestoreDone(const std::vector<ClaimedJournal>& claimed);
    // Puts a row back; probed is its file read again (nothing: not a media file any more),
    // or nullptr when it was not read (a disc row, or a source that is gone).
    void RestoreRow(const JournalRow& row, const std::optional<SourceInfo>* probed);
    void SayProblem(const QString& problem);
    void WatchList();

    QWidget& window_;
    JournalHost& host_;
    const MainState& state_;
    JobList& jobs_;
    UserPrompts& prompts_;
    SourceAdder& adder_;
    std::unique_ptr<JournalFile> file_;
    QTimer writeTimer_;
    QTimer retryTimer_;
    bool offered_ = false;
    bool discarded_ = false;
    bool restoring_ = false;
    // Journals of ended sessions restored here, until this window's journal holds their
    // rows; and those kept because it could not.
    QStringList restoredFrom_;
    std::vector<ClaimedJournal> held_;
};
