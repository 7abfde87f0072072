// What video-converter-cli says, and where: usage errors name what was wrong and what is
// taken, with exit status 2 and on standard error; failures go to standard error, progress
// and results to standard output; a terminal's progress line reads in its order.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "cli_support.h"
#include "test_support.h"

namespace clitest {
namespace {

using enctest::TempDir;

// A 2-second clip is made in work/made and then copied to name below work, creating its folders.
// Failures are recorded without stopping, and the path is returned either way.
QString MakeClip(const TempDir& work, const QString& name) {
    const std::string made = work / "made";
    const enctest::ProcessResult run = enctest::RunCommand(
        {"bash", enctest::FixtureScript("make_media.sh"), made, "2", "clip.mp4"}, 120);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const QString path = Q(work / name.toStdString());
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(QFile::copy(Q(made + "/clip.mp4"), path));
    return path;
}

TEST(CliMessages, UsageErrorsSayWhatWasWrongAndWhatIsTaken) {
    TempDir work;
    const QString clip = MakeClip(work, QStringLiteral("clip.mp4"));
    struct Case {
        QStringList arguments;
        QString said;
    };
    // Each case pairs its arguments with a piece of text that standard error must contain.
    const Case cases[] = {
        {{"--profle", "5", clip}, "unknown option --profle; did you mean --profile?"},
        {{"--edition", "dvdd", clip}, "there is no edition \"dvdd\"; the editions: "},
        {{"--title", "2", clip}, "--title applies to DVD folders and IFO files, and " + clip},
        {{"--profile", "2", "--video-quality", "best", clip},
         "its steps: higher, high, normal, low, lower, original"},
        {{"--jobs", "many", clip}, "or auto"},
    };
    for (const Case& c : cases) {
        // A dry run, so that a case that is taken after all writes nothing.
        const CliResult run = RunCli(QStringList{QStringLiteral("--dry-run")} + c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        // A usage error prints nothing on standard output.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }

    const CliResult version = RunCli({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // The version line starts with the program name followed by major.minor.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^video-converter-cli \\d+\\.\\d+"))
                    .match(version.out)
                    .hasMatch())
        << version.out.toStdString();

    // A folder that cannot be made says why the system refused it.
    const CliResult folder =
        RunCli({QStringLiteral("--output"), QStringLiteral("/proc/nope"), clip});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("cannot make the output folder /proc/nope/: \\w"))
                    .match(folder.err)
                    .hasMatch())
        << folder.err.toStdString();

    const CliResult list = RunCli({QStringLiteral("--list-profiles")});
    // Every line of the profile table is kept to at most 100 characters.
    for (const QString& line : list.out.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 100) << line.toStdString();
    EXPECT_TRUE(list.out.contains(QStringLiteral("AVI-DivX Movie(*.avi)")));
}

TEST(CliMessages, FailuresGoToStandardErrorAndProgressReadsInOrder) {
    TempDir work;
    const QString clip = MakeClip(work, QStringLiteral("in/clip.mp4"));
    QFile bad(Q(work / "in/bad.mp4"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a video at all");
    bad.close();
    const QString out = Q(work / "out");

    // The bad file comes first, so the good clip still converts after a failure.
    const CliResult run = RunCli({QStringLiteral("--profile"), QStringLiteral("5"),
                                  QStringLiteral("--output"), out, bad.fileName(), clip});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("failed ") + bad.fileName()))
        << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("failed ") + bad.fileName()))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("finished"))) << run.out.toStdString();

    // On a terminal (script gives the command one) the live line is the counter, the bar,
    // the share done with its sign, the source, and the time left.
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        GTEST_SKIP() << "script (bsdutils or bsdextrautils) gives the command a terminal";
    QProcess script;
    script.setProgram(QStringLiteral("script"));
    const QString command =
        QStringLiteral("'%1' --profile 5 --output '%2' '%3'").arg(CliPath(), Q(work / "tty"), clip);
    // -q keeps script quiet, -e returns the command's exit status, -c gives the command, and
    // /dev/null takes the typescript, so the screen is read from standard output.
    script.setArguments({QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("TERM"), QStringLiteral("xterm"));
    script.setProcessEnvironment(env);
    script.start();
    ASSERT_TRUE(script.waitForFinished(120000));
    const QString screen = QString::fromLocal8Bit(script.readAllStandardOutput());
    EXPECT_EQ(script.exitCode(), 0) << screen.toStdString();
    // A matching line looks like "[1/1] [###....]  42.0% /w/clip.mp4, 00:00:03 left", with
    // "--:--:--" when no time is known yet.
    const QRegularExpression live(QStringLiteral(
        "\\[1/1\\] \\[[#.]+\\] +\\d+\\.\\d% \\S*clip\\.mp4, (\\d\\d:\\d\\d:\\d\\d|--:--:--) left"));
    EXPECT_TRUE(live.match(screen).hasMatch()) << screen.toStdString();
}

TEST(CliMessages, AFoldersFilesComeInTheOrderAFileManagerShows) {
    // Names are made out of order and with mixed case; the expected order ignores case and
    // compares the numbers by value, giving 1, 2, 10.
    TempDir work;
    for (const char* name : {"clip10.mp4", "Clip2.mp4", "clip1.mp4"})
        MakeClip(work, QStringLiteral("folder/") + QLatin1String(name));
    const CliResult run = RunCli({QStringLiteral("--dry-run"), QStringLiteral("--json"),
                                  QStringLiteral("--output"), Q(work / "out"), Q(work / "folder")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList order;
    // The capture is the file name after the last slash of each event's "source" field.
    const QRegularExpression source(QStringLiteral("\"source\":\"[^\"]*/([^\"/]+)\""));
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (const QRegularExpressionMatch m = source.match(line); m.hasMatch())
            order << m.captured(1);
    EXPECT_EQ(order, (QStringList{"clip1.mp4", "Clip2.mp4", "clip10.mp4"}));
}

}  // namespace
}  // namespace clitest
