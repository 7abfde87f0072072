#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "sources/list_journal.h"

class JournalFile;
class MainWindow;

// The window's job list kept on disk as it changes, so that a crash, a kill or a power cut
// loses nothing, and the lists of windows that ended without a close offered back at the
// next start. Closing the window drops its list, as the program always did.
class WindowJournal : public QObject {
    Q_OBJECT
  public:
    explicit WindowJournal(MainWindow& window);
    ~WindowJournal() override;

    // Once the edition is known (start-up): watches the list and, once the event loop
    // runs, offers the lists of ended sessions.
    void Begin();
    // Asks once whether the rows of ended sessions of this edition come back, and brings
    // them back on Yes; their journals are deleted either way.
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
    void RestoreRow(const JournalRow& row);
    void WatchList();

    MainWindow& window_;
    std::unique_ptr<JournalFile> file_;
    QTimer writeTimer_;
    bool offered_ = false;
    bool discarded_ = false;
};

// True for a status a row keeps between jobs; false for the progress of a job under way.
bool IsRestingStatus(const QString& status);
