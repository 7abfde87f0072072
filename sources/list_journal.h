#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "sources/job_row.h"

// What the journal keeps of one row: enough to put it back as it stood, with
// its caption, check mark, state, cut marks and, once done, its output.
struct JournalRow {
    QString caption;
    bool checked = false;
    QString time;  // the Time column: a cut title shows the length of its part
    JobRow
        record;  // with its state; its Key is not kept: the list that takes the row gives a new one
};

// One window's job list as written to disk, with who wrote it: a journal whose
// writer still runs belongs to that window and is never taken by another.
struct ListJournal {
    // 2: a row's state as the journal's own words ("state", "reason", "gone"); 1 kept the
    // Status column's text, and is still read.
    static constexpr int kVersion = 2;

    QString edition;
    int64_t writerPid = 0;
    uint64_t writerStart = 0;  // the writer's start time, in clock ticks since boot
    int64_t writtenMs = 0;     // when it was written, ms since the epoch
    bool titleView = true;     // DVD rows shown as titles (false: titles and chapters)
    // The journals of ended sessions whose rows this list took in, named as their windows
    // wrote them, until they are removed: whoever finds one of them still there removes it.
    QStringList restoredFrom;
    std::vector<JournalRow> rows;
};

QByteArray FormatJournal(const ListJournal& journal);

// The journal in bytes, or nothing with the reason in problem: not a journal,
// truncated, or written by a newer version. What could be read of the writer
// (edition, pid, start) is left in header even then, so that a newer program's
// live journal is not set aside.
std::optional<ListJournal> ParseJournal(const QByteArray& bytes, QString* problem = nullptr,
                                        ListJournal* header = nullptr);
