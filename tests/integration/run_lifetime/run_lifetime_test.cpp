// An encoder never outlives the program, and the program cleans up after an
// encoder it had to kill.
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "convert/job_template.h"
#include "external/process_runner.h"
#include "tests/integration/run_lifetime/single_job_host.h"

namespace {

// Gone means no such process, or one that has ended and waits to be reaped
// (by whoever adopted it).
// The state letter of /proc/PID/stat (R, S, T ...); empty when there is no such process.
QByteArray ProcessState(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close < 0 ? QByteArray() : text.mid(close + 2, 1);
}

bool ProcessGone(qint64 pid) {
    const QByteArray state = ProcessState(pid);
    return state.isEmpty() || state == "Z";
}

bool MakeClip(const QString& folder, const QString& name, int seconds) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start("bash", {qEnvironmentVariable("VC_FIXTURE_SCRIPTS") + "/make_media.sh", folder,
                     QString::number(seconds), name});
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

bool WriteScript(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() &&
           f.setPermissions(f.permissions() | QFile::ExeOwner);
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Starts the conversion child with args and returns the pid of the encoder it
// started, or 0 when it did not say one.
qint64 StartConversionChild(QProcess& child, const QStringList& args) {
    child.start(VC_CONVERSION_CHILD, args);
    if (!child.waitForReadyRead(20000))
        return 0;
    const QByteArray told = child.readLine().trimmed();
    return told.startsWith("encoder ") ? told.mid(8).toLongLong() : 0;
}

}  // namespace

class RunLifetimeTest : public QObject {
    Q_OBJECT
  private slots:
    void anEncoderDiesWithItsProgram_data();
    void anEncoderDiesWithItsProgram();
    void anEncoderDiesWithAProgramThatDiesWhileItStarts();
    void aKilledEncodersPartFileIsRemovedAndNothingElse();
};

void RunLifetimeTest::anEncoderDiesWithItsProgram_data() {
    QTest::addColumn<bool>("paused");
    QTest::newRow("converting") << false;
    // A paused encoder cannot act on a signal until it is woken.
    QTest::newRow("paused") << true;
}

void RunLifetimeTest::anEncoderDiesWithItsProgram() {
    QFETCH(bool, paused);
    QTemporaryDir media, out;
    QVERIFY(MakeClip(media.path(), "clip_wide.mp4", 30));
    const QString encoder = qEnvironmentVariable("VC_DIST_DIR") + "/register.dat";
    QProcess child;
    QStringList args{encoder, media.filePath("clip_wide.mp4"), out.filePath("long.mp4"),
                     "-vcodec libx264 -preset veryslow -threads 1 -acodec aac"};
    if (paused)
        args << "pause";
    const qint64 encoderPid = StartConversionChild(child, args);
    QVERIFY(encoderPid > 0);
    // Should it outlive its program after all, it must not go on converting.
    const auto cleanup = qScopeGuard([encoderPid] {
        if (!ProcessGone(encoderPid))
            ::kill(static_cast<pid_t>(encoderPid), SIGKILL);
    });
    // Let it get going: its hidden part file appears.
    QTRY_VERIFY_WITH_TIMEOUT(!Entries(out.path()).isEmpty(), 20000);
    QCOMPARE(out.filePath(Entries(out.path()).first()),
             EncoderPartFile(out.filePath("long.mp4"), encoderPid));
    if (paused)
        QTRY_COMPARE_WITH_TIMEOUT(ProcessState(encoderPid), QByteArray("T"), 2000);

    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    while (!ProcessGone(encoderPid) && clock.elapsed() < 5000)
        QTest::qWait(20);
    const qint64 gone = clock.elapsed();
    qInfo("the encoder ended %lld ms after its program", gone);
    QVERIFY(gone <= 2000);
    QTRY_COMPARE_WITH_TIMEOUT(child.state(), QProcess::NotRunning, 5000);
    QCOMPARE(Entries(out.path()), QStringList());
}

void RunLifetimeTest::anEncoderDiesWithAProgramThatDiesWhileItStarts() {
    // The program dies while its encoder is still loading its libraries or
    // opening the source, before it could see who its parent is.
    QTemporaryDir media;
    QVERIFY(MakeClip(media.path(), "clip_wide.mp4", 30));
    const QString encoder = qEnvironmentVariable("VC_DIST_DIR") + "/register.dat";
    for (int delayMs : {5, 20, 50}) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            QTemporaryDir out;
            QProcess child;
            const qint64 encoderPid = StartConversionChild(
                child, {encoder, media.filePath("clip_wide.mp4"), out.filePath("long.mp4"),
                        "-vcodec libx264 -preset veryslow -threads 1 -acodec aac", "started"});
            QVERIFY(encoderPid > 0);
            const auto cleanup = qScopeGuard([encoderPid] {
                if (!ProcessGone(encoderPid))
                    ::kill(static_cast<pid_t>(encoderPid), SIGKILL);
            });
            QThread::msleep(delayMs);
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
            QElapsedTimer clock;
            clock.start();
            while (!ProcessGone(encoderPid) && clock.elapsed() < 2000)
                QThread::msleep(10);
            QVERIFY2(
                ProcessGone(encoderPid),
                qPrintable(QString("killed after %1 ms, attempt %2").arg(delayMs).arg(attempt)));
            QCOMPARE(Entries(out.path()), QStringList());
            QVERIFY(child.waitForFinished(5000));
        }
    }
}

void RunLifetimeTest::aKilledEncodersPartFileIsRemovedAndNothingElse() {
    // An encoder that ignores the stop request and has begun its part file.
    QTemporaryDir work;
    const QString encoder = work.filePath("stubborn-encoder");
    QVERIFY(WriteScript(encoder,
                        "#!/bin/sh\n"
                        "trap '' TERM\n"
                        "for last; do :; done\n"
                        "part=\"$(dirname \"$last\")/.$(basename \"$last\").$$.Ab12Cd34.part\"\n"
                        "echo partial > \"$part\"\n"
                        "while :; do sleep 0.1; done\n"));
    const QString out = work.filePath("out");
    QVERIFY(QDir().mkpath(out));
    // Another run's part file and the user's own file beside it stay.
    const QStringList others = {".film.avi.1.Ab12Cd34.part", "film.avi"};
    for (const QString& name : others)
        QVERIFY(WriteScript(out + "/" + name, "keep"));

    SingleJobHost host(OneJob(encoder, work.filePath("film.mp4"), out + "/film.avi", "-f avi"));
    RunControl run(&host, false);
    QVERIFY(run.Start());
    const qint64 pid = run.EncoderProcessId();
    QVERIFY(pid > 0);
    QString part;
    QTRY_VERIFY_WITH_TIMEOUT(!(part = EncoderPartFile(out + "/film.avi", pid)).isEmpty(), 5000);
    run.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(pid), ProcessRunner::kStopGraceMs + 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(part), 1000);
    QCOMPARE(Entries(out), others);
    QVERIFY(host.state.phase == RowState::Phase::Stopped);
}

QTEST_GUILESS_MAIN(RunLifetimeTest)
#include "run_lifetime_test.moc"
