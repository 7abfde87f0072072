/*
 * Runs ffplay on a file and measures its CPU time, the X server's CPU time, its dropped pictures
 * and its peak resident memory over a stretch of steady playback. ffplay's stderr status lines
 * supply the media time and drop count. A 20 ms timer opens the stretch once playback has advanced
 * warmSeconds past the first status line and closes it after seconds of wall time. A nested event
 * loop waits for that, for ffplay's exit or for a deadline. Afterwards ffplay is terminated, or
 * killed if it does not exit.
 */
#include "bench/preview/ffplay_reference.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <optional>

#include "bench/preview/process_usage.h"

namespace bench {

namespace {

// ffplay's status line, rewritten with CR: "  12.34 M-V:  0.012 fd=   3 aq= ..."
const QRegularExpression kStatus(R"(^\s*(-?[0-9.]+)\s+(?:M-V|A-V|M-A|V-A):.*fd=\s*(\d+))");

// Readings taken when the stretch opens, subtracted from the readings taken when it closes.
struct Mark {
    double cpu = 0;
    double server = 0;
    int dropped = 0;
    QElapsedTimer wall;
};

}  // namespace

ReferencePlayback MeasureFfplay(const ReferenceOptions& options) {
    ReferencePlayback result;
    // The -t limit runs 5 seconds past warm-up plus stretch so playback outlasts the measurement;
    // -autoexit ends ffplay after it.
    QStringList args = {"-hide_banner",
                        "-loglevel",
                        "verbose",
                        "-stats",
                        "-x",
                        QString::number(options.width),
                        "-y",
                        QString::number(options.height),
                        "-autoexit",
                        "-t",
                        QString::number(options.warmSeconds + options.seconds + 5)};
    if (!options.sound)
        args << "-an";
    args << options.file;

    QProcess ffplay;
    ffplay.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard output is discarded; only stderr carries the lines parsed below.
    ffplay.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    std::optional<double> firstMediaSeconds;
    double mediaSeconds = 0;
    int dropped = 0;
    std::optional<Mark> begin;
    QByteArray pending;

    QObject::connect(&ffplay, &QProcess::readyReadStandardError, [&] {
        pending += ffplay.readAllStandardError();
        // ffplay redraws its status line with carriage returns, so these become line ends. Only
        // text up to the last line end is parsed; the tail stays in pending until the next read
        // completes it.
        pending.replace('\r', '\n');
        const qsizetype end = pending.lastIndexOf('\n');
        if (end < 0)
            return;
        for (const QByteArray& raw : pending.left(end).split('\n')) {
            const QString line = QString::fromLocal8Bit(raw);
            if (line.contains("renderer", Qt::CaseInsensitive))
                result.renderer = line.trimmed();
            const QRegularExpressionMatch m = kStatus.match(line);
            if (!m.hasMatch())
                continue;
            // Each matching line overwrites the last, so the timer always sees the newest media
            // time and drop count.
            mediaSeconds = m.captured(1).toDouble();
            dropped = m.captured(2).toInt();
            // The first media time is the reference for warm-up, because playback need not report
            // from zero.
            if (!firstMediaSeconds)
                firstMediaSeconds = mediaSeconds;
        }
        pending.remove(0, end + 1);
    });
    QObject::connect(&ffplay, &QProcess::finished, &loop, &QEventLoop::quit);

    // Begins the measured stretch once ffplay has played warmSeconds, ends it seconds later.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const pid_t pid = static_cast<pid_t>(ffplay.processId());
        // processId is 0 until the process is running; the timer simply waits for the next tick.
        if (pid <= 0)
            return;
        if (!begin) {
            if (firstMediaSeconds && mediaSeconds - *firstMediaSeconds >= options.warmSeconds) {
                begin.emplace();
                begin->cpu = CpuSeconds(pid);
                begin->server = options.xServer ? CpuSeconds(options.xServer) : 0;
                begin->dropped = dropped;
                begin->wall.start();
            }
            return;
        }
        // Memory is sampled only once the stretch has opened, so the peak excludes start-up.
        result.peakResidentMb = std::max(result.peakResidentMb, ResidentMb(pid));
        if (begin->wall.elapsed() < options.seconds * 1000)
            return;
        result.seconds = begin->wall.elapsed() / 1000.0;
        result.cpuSeconds = CpuSeconds(pid) - begin->cpu;
        result.serverSeconds = options.xServer ? CpuSeconds(options.xServer) - begin->server : 0;
        result.droppedPictures = dropped - begin->dropped;
        // A negative CPU difference marks the measurement as failed.
        result.ok = result.cpuSeconds >= 0;
        watch.stop();
        loop.quit();
    });

    ffplay.start("ffplay", args);
    if (!ffplay.waitForStarted(10000)) {
        result.error = "ffplay did not start: " + ffplay.errorString();
        return result;
    }
    watch.start(20);
    // A deadline 30 seconds past the planned length: with 3 s of warm-up and 15 s measured, the
    // loop gives up after 48 s.
    QTimer::singleShot((options.warmSeconds + options.seconds) * 1000 + 30000, &loop,
                       &QEventLoop::quit);
    loop.exec();
    watch.stop();
    // Reaching here without ok means either ffplay exited first or the deadline passed; the
    // process state tells which.
    if (!result.ok) {
        result.error = ffplay.state() == QProcess::NotRunning
                           ? QStringLiteral("ffplay ended before the measured stretch did")
                           : QStringLiteral("ffplay did not play in time");
    }
    ffplay.terminate();
    // Gives ffplay 5 s to exit after terminate before killing it.
    if (!ffplay.waitForFinished(5000)) {
        ffplay.kill();
        ffplay.waitForFinished(5000);
    }
    return result;
}

}  // namespace bench
