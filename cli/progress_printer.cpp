/*
 * Writes the events of a conversion run to standard output in one of three modes: whole text
 * lines, a bar redrawn in place, or one JSON object a line. Started opens an entry in running_,
 * keyed by job number, that holds the source and a clock. Progress uses that entry and ignores
 * jobs without one, and Finished, Failed or Stopped remove it. liveLine_ marks a bar line left
 * without a newline, which each whole-line text writer erases first so that its line starts at the
 * left. Summary reports the whole run, timed from construction.
 */
#include "cli/progress_printer.h"

#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>
#include <cmath>
#include <csignal>

#include "sources/clock.h"

namespace {

constexpr int kBarWidth = 24;

QString Bar(double percent) {
    // The filled part is truncated: 50% fills 12 of the 24 cells and 99% fills 23, so only 100%
    // fills the whole bar.
    const int filled = qBound(0, static_cast<int>(percent / 100 * kBarWidth), kBarWidth);
    return QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
           QString(kBarWidth - filled, QLatin1Char('.')) + QLatin1Char(']');
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

}  // namespace

PrintMode ChoosePrintMode(bool json) {
    if (json)
        return PrintMode::Json;
    const QByteArray term = qgetenv("TERM");
    // The bar needs a terminal that understands the erase sequence. A pipe, a file or TERM=dumb
    // gets whole lines; an unset TERM still counts as a terminal.
    return ::isatty(STDOUT_FILENO) && term != "dumb" ? PrintMode::Terminal : PrintMode::Plain;
}

ProgressPrinter::ProgressPrinter(PrintMode mode, int jobCount, FILE* out, FILE* err)
    : mode_(mode), jobCount_(jobCount), out_(out), err_(err) {
    // The clock starts here, so the time in the summary counts from when the printer is made.
    runClock_.start();
}

QString ProgressPrinter::Counter(int job) const {
    return QStringLiteral("[%1/%2]").arg(job).arg(jobCount_);
}

void ProgressPrinter::Write(const QString& text) {
    // Each write is flushed so that a pipe or a log sees each event at once, and the bar is drawn
    // without waiting for a newline.
    std::fputs(text.toLocal8Bit().constData(), out_);
    std::fflush(out_);
}

void ProgressPrinter::WriteJson(const QList<QPair<QString, QVariant>>& fields) {
    QJsonObject object;
    for (const auto& [key, value] : fields)
        object.insert(key, QJsonValue::fromVariant(value));
    // Compact output keeps each event on one line. QJsonObject orders its keys itself, so the
    // order of the fields given here is not kept in the output.
    Write(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) +
          QLatin1Char('\n'));
}

void ProgressPrinter::ClearLiveLine() {
    // \r returns to the start of the line and ESC [K erases to its end, which clears a drawn bar.
    if (liveLine_)
        Write(QStringLiteral("\r\x1b[K"));
    liveLine_ = false;
}

void ProgressPrinter::Planned(int job, const QString& source, const QString& output,
                              const QString& commandLine, const QStringList& arguments) {
    if (mode_ == PrintMode::Json) {
        WriteJson({{QStringLiteral("event"), QStringLiteral("planned")},
                   {QStringLiteral("job"), job},
                   {QStringLiteral("jobs"), jobCount_},
                   {QStringLiteral("source"), source},
                   {QStringLiteral("output"), output},
                   {QStringLiteral("commandLine"), commandLine},
                   {QStringLiteral("arguments"), arguments}});
        return;
    }
    // Text output shows only the joined command line; the argument list appears in JSON alone.
    Write(QStringLiteral("%1 %2 -> %3\n%4\n").arg(Counter(job), source, output, commandLine));
}

void ProgressPrinter::Started(int job, const QString& source, const QString& output) {
    // operator[] creates the entry that Progress and Finished look up.
    Running& r = running_[job];
    r.source = source;
    r.clock.start();
    if (mode_ == PrintMode::Json)
        WriteJson({{QStringLiteral("event"), QStringLiteral("started")},
                   {QStringLiteral("job"), job},
                   {QStringLiteral("jobs"), jobCount_},
                   {QStringLiteral("source"), source},
                   {QStringLiteral("output"), output}});
    else if (mode_ == PrintMode::Plain)
        Write(QStringLiteral("%1 started %2 -> %3\n").arg(Counter(job), source, output));
    else
        Progress(job, 0);
}

void ProgressPrinter::Progress(int job, double percent) {
    auto found = running_.find(job);
    if (found == running_.end())
        return;
    Running& r = *found;
    percent = qBound(0.0, percent, 100.0);
    // Time left from the pace so far; nothing to go on before the first per cent.
    QString left = QStringLiteral("--:--:--");
    qint64 secondsLeft = -1;
    if (percent >= 1) {
        // Time left is the elapsed time scaled by the share that remains: 25% reached after 60 s
        // gives 60 × 75 / 25 = 180 s left.
        secondsLeft = std::llround(r.clock.elapsed() / 1000.0 * (100 - percent) / percent);
        left = FormatClock(secondsLeft);
    }
    switch (mode_) {
        case PrintMode::Json:
            // The percentage is rounded to two decimals, so 37.456 becomes 37.46.
            WriteJson({{QStringLiteral("event"), QStringLiteral("progress")},
                       {QStringLiteral("job"), job},
                       {QStringLiteral("jobs"), jobCount_},
                       {QStringLiteral("percent"), std::round(percent * 100) / 100},
                       {QStringLiteral("secondsLeft"), secondsLeft}});
            break;
        case PrintMode::Plain: {
            // Plain mode writes a line only when a new tenth is reached. lastStep starts at 0, so
            // 37% writes "30%" once, and nothing appears before 10%.
            const int step = static_cast<int>(percent / 10);
            if (step <= r.lastStep)
                break;
            r.lastStep = step;
            Write(QStringLiteral("%1 %2% %3, %4 left\n")
                      .arg(Counter(job))
                      .arg(step * 10)
                      .arg(r.source, left));
            break;
        }
        case PrintMode::Terminal:
            // No newline is written, so the next call overwrites this line. When several jobs run
            // at once, the line shows whichever job reported last.
            Write(QStringLiteral("\r\x1b[K%1 %2 %3% %4, %5 left")
                      .arg(Counter(job), Bar(percent))
                      .arg(percent, 5, 'f', 1)
                      .arg(r.source, left));
            liveLine_ = true;
            break;
    }
}

void ProgressPrinter::Finished(int job, const QString& output) {
    // A job that was never started reports 0 seconds.
    const qint64 seconds = running_.contains(job) ? running_[job].clock.elapsed() / 1000 : 0;
    running_.remove(job);
    if (mode_ == PrintMode::Json) {
        WriteJson({{QStringLiteral("event"), QStringLiteral("finished")},
                   {QStringLiteral("job"), job},
                   {QStringLiteral("jobs"), jobCount_},
                   {QStringLiteral("output"), output},
                   {QStringLiteral("seconds"), seconds}});
        return;
    }
    ClearLiveLine();
    Write(QStringLiteral("%1 finished %2 (%3)\n").arg(Counter(job), output, FormatClock(seconds)));
}

void ProgressPrinter::Failed(int job, const QString& source, const QString& reason) {
    running_.remove(job);
    if (mode_ == PrintMode::Json) {
        WriteJson({{QStringLiteral("event"), QStringLiteral("failed")},
                   {QStringLiteral("job"), job},
                   {QStringLiteral("jobs"), jobCount_},
                   {QStringLiteral("source"), source},
                   {QStringLiteral("reason"), reason}});
        return;
    }
    ClearLiveLine();
    // In text modes a failure goes to err, and the bar is cleared first so the message does not
    // land on the same line as the bar.
    std::fputs(QStringLiteral("%1 failed %2: %3\n")
                   .arg(Counter(job), source, reason)
                   .toLocal8Bit()
                   .constData(),
               err_);
    std::fflush(err_);
}

void ProgressPrinter::Stopped(int job, const QString& source) {
    running_.remove(job);
    if (mode_ == PrintMode::Json) {
        WriteJson({{QStringLiteral("event"), QStringLiteral("stopped")},
                   {QStringLiteral("job"), job},
                   {QStringLiteral("jobs"), jobCount_},
                   {QStringLiteral("source"), source}});
        return;
    }
    ClearLiveLine();
    Write(QStringLiteral("%1 stopped %2\n").arg(Counter(job), source));
}

void ProgressPrinter::Summary(int finished, int failed, int stopped, int notStarted, int signal) {
    const qint64 seconds = runClock_.elapsed() / 1000;
    if (mode_ == PrintMode::Json) {
        WriteJson({{QStringLiteral("event"), QStringLiteral("summary")},
                   {QStringLiteral("jobs"), jobCount_},
                   {QStringLiteral("finished"), finished},
                   {QStringLiteral("failed"), failed},
                   {QStringLiteral("stopped"), stopped},
                   {QStringLiteral("notStarted"), notStarted},
                   {QStringLiteral("signal"), signal},
                   {QStringLiteral("seconds"), seconds}});
        return;
    }
    ClearLiveLine();
    QString text = QStringLiteral("Summary: %1 of %2 jobs finished, %3 failed")
                       .arg(finished)
                       .arg(jobCount_)
                       .arg(failed);
    // The stopped and not-started counts appear only when one of them is nonzero; JSON always
    // carries every count.
    if (stopped > 0 || notStarted > 0)
        text += QStringLiteral(", %1 stopped, %2 not started").arg(stopped).arg(notStarted);
    text += QStringLiteral(" in %1").arg(FormatClock(seconds));
    // The signal that ended the run is named here; 0 means no signal did.
    if (signal != 0)
        text += QStringLiteral(" (stopped by %1)").arg(QLatin1String(SignalName(signal)));
    Write(text + QLatin1Char('\n'));
}
