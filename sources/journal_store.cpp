#include "sources/journal_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>

#include "settings/whole_file.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

// Several windows of one process (tests make them) each keep a journal.
std::atomic<int> journalSerial{0};

const QString kJournalSuffix = QStringLiteral(".journal");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kClaimInfix = QStringLiteral(".claim.");
// A journal bigger than any list could make is not one.
constexpr qint64 kMaxJournalBytes = 256 * 1024 * 1024;

QString FreeBadName(const QString& path) {
    QString target = path + QStringLiteral(".bad");
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.%2.bad").arg(path).arg(n);
    return target;
}

QString SystemError() {
#ifdef Q_OS_LINUX
    return QString::fromLocal8Bit(std::strerror(errno));
#else
    return QStringLiteral("unknown error");
#endif
}

// Whether the window that writes BASE.journal still runs, told by the lock it holds on
// BASE.lock; nothing when there is no lock file to tell (journals of older versions).
std::optional<bool> LockHeld(const QString& folder, const QString& base) {
#ifdef Q_OS_LINUX
    const QByteArray path = QFile::encodeName(folder + '/' + base + kLockSuffix);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::nullopt : std::optional<bool>(true);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Only asks: a window starting at this moment is never kept from its own lock.
    const bool asked = ::fcntl(fd, F_OFD_GETLK, &lock) == 0;
    ::close(fd);
    // A lock that cannot be asked about is taken as held: a live list is never taken.
    return !asked || lock.l_type != F_UNLCK;
#else
    (void)folder;
    (void)base;
    return std::nullopt;
#endif
}

// Takes the lock on BASE.lock for as long as the returned descriptor stays open. The lock
// is taken on a file of another name first, so that nobody ever sees the lock file free.
int TakeLock(const QString& folder, const QString& base, QString* error) {
#ifdef Q_OS_LINUX
    const QByteArray fresh = QFile::encodeName(folder + '/' + base + kLockSuffix + ".new");
    const QByteArray final = QFile::encodeName(folder + '/' + base + kLockSuffix);
    const int fd = ::open(fresh.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = SystemError();
        return -1;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 ||
        ::rename(fresh.constData(), final.constData()) != 0) {
        *error = SystemError();
        ::close(fd);
        ::unlink(fresh.constData());
        return -1;
    }
    return fd;
#else
    (void)folder;
    (void)base;
    (void)error;
    return -1;
#endif
}

// Reads a journal; nothing when it is damaged (header keeps what could be read of its
// writer).
std::optional<ListJournal> ReadJournal(const QString& path, ListJournal* header) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxJournalBytes)
        return std::nullopt;
    return ParseJournal(file.readAll(), nullptr, header);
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

JournalFile::JournalFile(const QString& folder, const QString& edition,
                         std::function<void(const QString&)> problem)
    : folder_(folder),
      edition_(edition),
      writerPid_(QCoreApplication::applicationPid()),
      writerStart_(ProcessStartTicks(writerPid_)),
      problem_(std::move(problem)) {
    // One thread: the writes reach the disk in the order they were asked for.
    pool_.setMaxThreadCount(1);
    const QDir dir(folder_);
    // A name no journal of an earlier session has, even one whose process had our number.
    for (int serial = ++journalSerial;; serial = ++journalSerial) {
        base_ = QStringLiteral("%1.%2.%3").arg(edition_).arg(writerPid_).arg(serial);
        if (!dir.exists(base_ + kJournalSuffix) && !dir.exists(base_ + kLockSuffix))
            break;
    }
    path_ = dir.filePath(base_ + kJournalSuffix);
    if (!QDir().mkpath(folder_)) {
        Report(
            QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder_)));
        return;
    }
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QString error;
    lockFd_ = TakeLock(folder_, base_, &error);
#ifdef Q_OS_LINUX
    if (lockFd_ < 0)
        Report(error);
#endif
}

JournalFile::~JournalFile() {
    Flush();
#ifdef Q_OS_LINUX
    if (lockFd_ >= 0)
        ::close(lockFd_);
#endif
}

void JournalFile::Report(const QString& problem) {
    const bool failing = !problem.isEmpty();
    if (failing == failing_)
        return;
    failing_ = failing;
    if (problem_)
        problem_(problem);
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
        QString error;
        bool ok = true;
        if (journal.rows.empty()) {
            if (QFile::exists(path_) && !QFile::remove(path_)) {
                ok = false;
                error = QStringLiteral("%1 cannot be removed").arg(path_);
            }
        } else if (!QDir().mkpath(folder_)) {
            ok = false;
            error = QStringLiteral("the folder %1 cannot be made")
                        .arg(QDir::toNativeSeparators(folder_));
        } else {
            ok = WriteWholeFile(path_, FormatJournal(journal), &error, true);
        }
        if (!ok)
            qWarning("cannot write the job list journal %s: %s", qUtf8Printable(path_),
                     qUtf8Printable(error));
        Report(ok ? QString() : error);
        std::lock_guard lock(mutex_);
        lastWriteOk_ = ok;
    }
}

bool JournalFile::Flush() {
    pool_.waitForDone();
    std::lock_guard lock(mutex_);
    return lastWriteOk_;
}

void JournalFile::Remove() {
    {
        std::lock_guard lock(mutex_);
        pending_.reset();
    }
    pool_.waitForDone();
    QFile::remove(path_);
#ifdef Q_OS_LINUX
    if (lockFd_ >= 0) {
        QFile::remove(folder_ + '/' + base_ + kLockSuffix);
        ::close(lockFd_);
        lockFd_ = -1;
    }
#endif
}

JournalScan JournalFile::ClaimEnded() {
    JournalScan scan;
    const QString edition = QRegularExpression::escape(edition_);
    const QString base = QStringLiteral("%1\\.\\d+\\.\\d+").arg(edition);
    // EDITION.PID.N.journal as its window writes it, and the same name with .claim.BASE of
    // the window that took it.
    const QRegularExpression ours(QStringLiteral("^(%1)\\.journal(?:\\.claim\\.(%1))?$").arg(base));
    const QDir dir(folder_);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = ours.match(name);
        if (!match.hasMatch())
            continue;
        const QString writer = match.captured(1);
        const QString claimer = match.captured(2);
        const QString original = writer + kJournalSuffix;
        const QString path = dir.filePath(name);
        std::optional<ListJournal> journal;
        if (claimer.isEmpty()) {
            if (LockHeld(folder_, writer).value_or(false))
                continue;
            // No lock held: the writer is gone, unless it is this very process (another
            // window of it, gone without a close) or, for a journal of an older version
            // without a lock file, a process that runs. Read once: a journal whose writer
            // is gone no longer changes.
            ListJournal header;
            journal = ReadJournal(path, &header);
            if (WriterRunning(header.writerPid, header.writerStart))
                continue;
        } else if (claimer.section('.', -2, -2).toLongLong() == writerPid_ ||
                   LockHeld(folder_, claimer).value_or(false)) {
            continue;  // being restored by a window that runs
        }
        // One rename: of two windows, only one takes the journal.
        const QString claimedPath = dir.filePath(original + kClaimInfix + base_);
        if (!QFile::rename(path, claimedPath))
            continue;
        if (claimer.isEmpty())
            QFile::remove(dir.filePath(writer + kLockSuffix));
        else
            journal = ReadJournal(claimedPath, nullptr);
        if (!journal) {
            const QString target = FreeBadName(dir.filePath(original));
            if (QFile::rename(claimedPath, target))
                scan.setAside << QFileInfo(target).fileName();
            continue;
        }
        if (journal->edition != edition_) {
            QFile::rename(claimedPath, path);
            continue;
        }
        scan.claimed.push_back({claimedPath, original, std::move(*journal)});
    }
    // A window that restored journals and was killed before removing them: its own journal
    // holds their rows already.
    QSet<QString> restored;
    for (const ClaimedJournal& found : scan.claimed)
        for (const QString& name : found.journal.restoredFrom)
            restored.insert(name);
    std::vector<ClaimedJournal> offered;
    for (ClaimedJournal& found : scan.claimed) {
        if (restored.contains(found.name))
            QFile::remove(found.path);
        else
            offered.push_back(std::move(found));
    }
    scan.claimed = std::move(offered);
    std::stable_sort(scan.claimed.begin(), scan.claimed.end(),
                     [](const ClaimedJournal& a, const ClaimedJournal& b) {
                         return a.journal.writtenMs < b.journal.writtenMs;
                     });
    // Lock files left by windows killed before they wrote a journal.
    for (const QString& name : names) {
        if (!name.startsWith(edition_ + '.') || !name.endsWith(kLockSuffix))
            continue;
        const QString writer = name.chopped(kLockSuffix.size());
        if (writer != base_ && !dir.exists(writer + kJournalSuffix) &&
            !LockHeld(folder_, writer).value_or(true))
            QFile::remove(dir.filePath(name));
    }
    return scan;
}

void JournalFile::Release(const std::vector<ClaimedJournal>& claimed) {
    for (const ClaimedJournal& found : claimed)
        QFile::remove(found.path);
}
