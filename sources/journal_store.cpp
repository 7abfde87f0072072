#include "sources/journal_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <atomic>

namespace {

// Several windows of one process (tests make them) each keep a journal.
std::atomic<int> journalSerial{0};

QString FreeBadName(const QString& path) {
    QString target = path + QStringLiteral(".bad");
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.%2.bad").arg(path).arg(n);
    return target;
}

void WriteNow(const QString& path, const ListJournal& journal) {
    if (journal.rows.empty()) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(FormatJournal(journal));
    if (!file.commit())
        qWarning("cannot write the job list journal %s", qUtf8Printable(path));
}

}  // namespace

QString JournalFolder() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rules ignore a relative path.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/video-converter");
}

uint64_t ProcessStartTicks(int64_t pid) {
    if (pid <= 0)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold blanks and parentheses: count from the last ')'.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 22 of the line, the 20th after the name.
    return fields.size() > 19 ? fields[19].toULongLong() : 0;
}

bool WriterRunning(int64_t pid, uint64_t startTicks) {
    return startTicks != 0 && ProcessStartTicks(pid) == startTicks;
}

JournalScan FindOrphanedJournals(const QString& folder, const QString& edition) {
    JournalScan scan;
    const QRegularExpression ours(
        QStringLiteral("^%1\\.\\d+\\.\\d+\\.journal$").arg(QRegularExpression::escape(edition)));
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.journal")}, QDir::Files)) {
        if (!ours.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        QFile file(path);
        // A journal bigger than any list could make is not one.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 256 * 1024 * 1024)
            continue;
        ListJournal header;
        std::optional<ListJournal> journal = ParseJournal(file.readAll(), nullptr, &header);
        file.close();
        if (WriterRunning(header.writerPid, header.writerStart))
            continue;
        if (!journal) {
            const QString target = FreeBadName(path);
            if (QFile::rename(path, target))
                scan.setAside << QFileInfo(target).fileName();
            continue;
        }
        if (journal->edition == edition)
            scan.orphans.push_back({path, std::move(*journal)});
    }
    std::stable_sort(scan.orphans.begin(), scan.orphans.end(),
                     [](const FoundJournal& a, const FoundJournal& b) {
                         return a.journal.writtenMs < b.journal.writtenMs;
                     });
    return scan;
}

JournalFile::JournalFile(const QString& folder, const QString& edition)
    : path_(QStringLiteral("%1/%2.%3.%4.journal")
                .arg(folder, edition)
                .arg(QCoreApplication::applicationPid())
                .arg(++journalSerial)),
      writerPid_(QCoreApplication::applicationPid()),
      writerStart_(ProcessStartTicks(writerPid_)) {
    // One thread: the writes reach the disk in the order they were asked for.
    pool_.setMaxThreadCount(1);
}

JournalFile::~JournalFile() {
    Flush();
}

void JournalFile::Write(ListJournal journal) {
    journal.writerPid = writerPid_;
    journal.writerStart = writerStart_;
    journal.writtenMs = QDateTime::currentMSecsSinceEpoch();
    std::lock_guard lock(mutex_);
    // Only the newest contents matter: one still waiting is replaced.
    pending_ = std::move(journal);
    if (!draining_) {
        draining_ = true;
        pool_.start([this] { Drain(); });
    }
}

void JournalFile::Drain() {
    for (;;) {
        ListJournal journal;
        {
            std::lock_guard lock(mutex_);
            if (!pending_) {
                draining_ = false;
                return;
            }
            journal = std::move(*pending_);
            pending_.reset();
        }
        WriteNow(path_, journal);
    }
}

void JournalFile::Flush() {
    pool_.waitForDone();
}

void JournalFile::Remove() {
    {
        std::lock_guard lock(mutex_);
        pending_.reset();
    }
    pool_.waitForDone();
    QFile::remove(path_);
}
