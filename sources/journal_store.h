#pragma once

#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "sources/list_journal.h"

// Where the job-list journals live: $XDG_STATE_HOME/video-converter/, by default
// ~/.local/state/video-converter/.
QString JournalFolder();

// When a process started, in clock ticks since boot (/proc/PID/stat); 0 when there is no
// such process. With the pid it names one process: a pid used again later starts later.
uint64_t ProcessStartTicks(int64_t pid);
bool WriterRunning(int64_t pid, uint64_t startTicks);

struct FoundJournal {
    QString path;
    ListJournal journal;
};

struct JournalScan {
    std::vector<FoundJournal> orphans;  // oldest written first
    QStringList setAside;               // names of damaged journals, now ending in .bad
};

// The journals of an edition in folder whose writers are gone. A damaged one is renamed
// with .bad, so that it is neither read again nor lost, unless its writer is known to run
// (a newer program keeps its own journal).
JournalScan FindOrphanedJournals(const QString& folder, const QString& edition);

// One window's journal: written on a thread of its own, so that a slow disk never holds
// the window, atomically (QSaveFile), newest contents last.
class JournalFile {
  public:
    JournalFile(const QString& folder, const QString& edition);
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    const QString& Path() const { return path_; }
    // Writes the journal soon; a list without rows removes the file instead.
    void Write(ListJournal journal);
    // Waits until the last journal given is on disk.
    void Flush();
    // Waits for a write under way, then removes the file.
    void Remove();

  private:
    void Drain();

    QString path_;
    int64_t writerPid_;
    uint64_t writerStart_;
    std::mutex mutex_;
    std::optional<ListJournal> pending_;
    bool draining_ = false;
    QThreadPool pool_;
};
