#pragma once

#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "sources/list_journal.h"

// Where the job-list journals live: $XDG_STATE_HOME/video-converter/, by default
// ~/.local/state/video-converter/. They list the user's paths: the folder is 0700 and
// each journal 0600.
QString JournalFolder();

// When a process started, in clock ticks since boot (/proc/PID/stat); 0 when there is no
// such process. With the pid it names one process: a pid used again later starts later.
uint64_t ProcessStartTicks(int64_t pid);
bool WriterRunning(int64_t pid, uint64_t startTicks);

// A journal of an ended session, taken by one window: no other window offers it while that
// window lives. name is what the journal was called when its writer wrote it.
struct ClaimedJournal {
    QString path;
    QString name;
    ListJournal journal;
};

struct JournalScan {
    std::vector<ClaimedJournal> claimed;  // oldest written first
    QStringList setAside;                 // names of damaged journals, now ending in .bad
};

// One window's journal: written on a thread of its own, so that a slow disk never holds
// the window, whole or not at all, newest contents last. While the window lives, a lock on
// a file beside the journal says so to every other window, on this machine or another one
// sharing the folder, whatever process numbers they see.
class JournalFile {
  public:
    // problem is told, from the writing thread, when the journal cannot be kept (with the
    // reason), and again once after a write that works (with an empty text).
    JournalFile(const QString& folder, const QString& edition,
                std::function<void(const QString& problem)> problem = {});
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    const QString& Path() const { return path_; }
    // Writes the journal soon; a list without rows removes the file instead.
    void Write(ListJournal journal);
    // Waits until the last journal given is on disk; false when that write failed.
    bool Flush();
    // Waits for a write under way, then removes the file and its lock.
    void Remove();

    // Takes the journals of the edition whose writers (or whose claiming windows) are gone,
    // each by one rename that only one window can make, and reads them. A damaged one is
    // renamed with .bad, so that it is neither read again nor lost. A journal another one
    // names as restored into it is removed, not offered twice.
    JournalScan ClaimEnded();
    // Removes claimed journals once their rows are in this one, or were refused.
    static void Release(const std::vector<ClaimedJournal>& claimed);

  private:
    void Drain();
    void Report(const QString& problem);

    QString folder_;
    QString edition_;
    QString base_;  // EDITION.PID.N: the journal is BASE.journal, its lock BASE.lock
    QString path_;
    int lockFd_ = -1;
    int64_t writerPid_;
    uint64_t writerStart_;
    std::function<void(const QString&)> problem_;
    bool failing_ = false;  // the writing thread's
    std::mutex mutex_;
    std::optional<ListJournal> pending_;
    bool draining_ = false;
    bool lastWriteOk_ = true;
    QThreadPool pool_;
};
