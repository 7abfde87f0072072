// Ctrl+C at the moments of a run that are over quickly, held there by the encoder's report
// hold (REGISTER_DAT_HOLD_FOLDER): while a folder's files are probed, and while a finished
// job's output is checked.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <functional>

#include "cli_support.h"
#include "test_support.h"

namespace clitest {
namespace {

using enctest::MediaFixture;
using enctest::TempDir;

// The command with --json and the arguments, its reports held as the hold folder says.
void StartHeld(QProcess& cli, const TempDir& hold, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("REGISTER_DAT_HOLD_FOLDER"), Q(hold.Path()));
    cli.setProcessEnvironment(env);
    cli.start(CliPath(), QStringList{QStringLiteral("--json")} + arguments);
    ASSERT_TRUE(cli.waitForStarted());
}

// Waits up to ms for done while the command runs; done's last answer.
bool WaitWhileRunning(QProcess& cli, const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && cli.state() == QProcess::Running && clock.elapsed() < ms)
        cli.waitForFinished(5);
    return done();
}

QJsonObject LastEvent(const QByteArray& out) {
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

TEST(CliSignals, InterruptWhileAFolderIsProbedIsAnsweredAtOnce) {
    TempDir sources, out, hold;
    // Enough files that probing the rest would take a second or more.
    for (int i = 1; i <= 30; ++i)
        ASSERT_TRUE(QFile::copy(
            Q(MediaFixture("clip.avi")),
            Q(sources / QString("clip_%1.avi").arg(i, 2, 10, QChar('0')).toStdString())));
    // The fourth file's probe is held: three rows are made, and the signal comes while the
    // fourth is read.
    const QString held = Q(hold / "clip_04.avi.held");
    QFile(Q(hold / "clip_04.avi.hold")).open(QIODevice::WriteOnly);
    QProcess cli;
    StartHeld(cli, hold, {QStringLiteral("--output"), Q(out.Path()), Q(sources.Path().string())});
    ASSERT_TRUE(WaitWhileRunning(
        cli, [&] { return QFileInfo::exists(held); }, 60000))
        << cli.readAllStandardError().toStdString();

    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    const bool answered = cli.waitForFinished(500);
    const qint64 took = clock.elapsed();
    if (!answered) {
        QFile::remove(held);
        cli.waitForFinished(60000);
    }
    EXPECT_TRUE(answered) << "took " << took << " ms";
    EXPECT_EQ(cli.exitCode(), 128 + SIGINT);
    const QJsonObject summary = LastEvent(cli.readAllStandardOutput());
    EXPECT_EQ(summary[QStringLiteral("event")].toString(), QStringLiteral("summary"));
    EXPECT_EQ(summary[QStringLiteral("signal")].toInt(), SIGINT);
    // The files probed before the signal, none after it.
    EXPECT_EQ(summary[QStringLiteral("jobs")].toInt(), 3);
    EXPECT_EQ(summary[QStringLiteral("notStarted")].toInt(), 3);
    EXPECT_TRUE(QDir(Q(out.Path())).isEmpty());
}

TEST(CliSignals, InterruptDuringAFinishedJobsOutputCheckCountsTheJobFinished) {
    TempDir sources, out, hold;
    const QString source = Q(sources / "short.mp4");
    ASSERT_TRUE(QFile::copy(Q(MediaFixture("clip.mp4")), source));
    // Profile 2 writes short.avi; the source's own probe (short.mp4) is not held.
    const QString output = Q(out / "short.avi");
    const QString held = Q(hold / "short.avi.held");
    QFile(Q(hold / "short.avi.hold")).open(QIODevice::WriteOnly);
    QProcess cli;
    StartHeld(cli, hold,
              {QStringLiteral("--profile"), QStringLiteral("2"), QStringLiteral("--output"),
               Q(out.Path()), source});
    ASSERT_TRUE(WaitWhileRunning(
        cli, [&] { return QFileInfo::exists(held); }, 120000))
        << cli.readAllStandardError().toStdString();

    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    // Once the command has heard the signal, the check goes on.
    QByteArray err;
    WaitWhileRunning(
        cli,
        [&] {
            err += cli.readAllStandardError();
            return err.contains("stopping;");
        },
        5000);
    QFile::remove(held);
    ASSERT_TRUE(cli.state() == QProcess::NotRunning || cli.waitForFinished(10000));
    err += cli.readAllStandardError();
    EXPECT_EQ(cli.exitCode(), 128 + SIGINT) << err.toStdString();
    const QByteArray printed = cli.readAllStandardOutput();
    EXPECT_TRUE(printed.contains("\"event\":\"finished\"")) << printed.toStdString();
    const QJsonObject summary = LastEvent(printed);
    EXPECT_EQ(summary[QStringLiteral("finished")].toInt(), 1) << printed.toStdString();
    EXPECT_EQ(summary[QStringLiteral("stopped")].toInt(), 0);
    EXPECT_EQ(summary[QStringLiteral("signal")].toInt(), SIGINT);
    EXPECT_TRUE(QFileInfo::exists(output));
}

}  // namespace
}  // namespace clitest
