/*
 * Reads CPU time and memory figures of this process and others from /proc and getrusage. Stat
 * lines are split after the last closing parenthesis, so a command name with blanks or parentheses
 * does not shift the fields. Status lines are searched by key and converted from kB to MB.
 * Unreadable files or missing fields give -1, or 0 from the X server search, rather than an error.
 */
#include "bench/preview/process_usage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace bench {

namespace {

// A failed open, as for a process that has exited, yields an empty array, which the callers turn
// into -1.
QByteArray ReadProcFile(const QString& path) {
    QFile file(path);
    // /proc files report a size of 0: read until the end instead.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of /proc/PID/stat after the command name, which may itself hold blanks:
// fields[0] is the state, fields[1] the parent, fields[11] and [12] user and system time.
QList<QByteArray> StatFields(pid_t pid, QByteArray* command = nullptr) {
    const QByteArray stat = ReadProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The name runs from the first '(' to the last ')', since the name itself may hold
    // parentheses.
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return {};
    if (command)
        *command = stat.mid(open + 1, close - open - 1);
    // simplified trims and collapses runs of whitespace, so splitting on one blank gives one entry
    // per field.
    return stat.mid(close + 1).simplified().split(' ');
}

double StatusMb(const QByteArray& status, const QByteArray& key) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(key)) {
            // "VmRSS:	  123456 kB"
            const QList<QByteArray> parts = line.simplified().split(' ');
            // Values are in kB: 123456 kB becomes 120.5625 MB; -1 when the line holds no value.
            return parts.size() >= 2 ? parts[1].toDouble() / 1024.0 : -1;
        }
    }
    return -1;
}

}  // namespace

double OwnCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds are summed apart: 1 s 500000 µs user plus 0 s 700000 µs system
    // gives 1 + 1.2 = 2.2 s.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double CpuSeconds(pid_t pid) {
    const QList<QByteArray> fields = StatFields(pid);
    if (fields.size() < 13)
        return -1;
    // Stat times are in clock ticks, so 250 ticks at 100 per second are 2.5 s; the rate is queried
    // once.
    static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

double ResidentMb(pid_t pid) {
    return StatusMb(ReadProcFile(QStringLiteral("/proc/%1/status").arg(pid)), "VmRSS:");
}

ResidentSet OwnResidentSet() {
    const QByteArray status = ReadProcFile(QStringLiteral("/proc/self/status"));
    return {StatusMb(status, "VmRSS:"), StatusMb(status, "RssAnon:"), StatusMb(status, "RssFile:"),
            StatusMb(status, "RssShmem:")};
}

double OwnPeakResidentMb() {
    return StatusMb(ReadProcFile(QStringLiteral("/proc/self/status")), "VmHWM:");
}

pid_t SiblingXServer() {
    const pid_t parent = getppid();
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        // Only numeric directory names under /proc are processes; the rest are skipped.
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QByteArray command;
        const QList<QByteArray> fields = StatFields(pid, &command);
        // Both the command and the parent must match, so an Xvfb with another parent is passed
        // over; the first match wins.
        if (command == "Xvfb" && fields.size() > 1 && fields[1].toInt() == parent)
            return pid;
    }
    return 0;
}

}  // namespace bench
