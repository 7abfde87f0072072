// video-converter-cli run as a user, a script or a farm would, with no display: its
// outputs against the window's jobs for the same rows, its names, failures, signals,
// events and profile list.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <map>

#include "cli_support.h"
#include "profiles/profile_table.h"
#include "test_support.h"

// Readable lists in failure messages.
namespace clitest {
namespace {

using enctest::MediaFixture;
using enctest::TempDir;

// The fixtures under names of their own, so that the outputs do not share a name.
QStringList ThreeFiles(const TempDir& folder) {
    // Each fixture is copied under a stem of its own (one, two, three), so outputs that differ
    // only in extension cannot collide. The paths come back in the order of the pairs: avi, then
    // mp4, then mkv.
    QStringList files;
    for (const auto& [fixture, name] :
         {std::pair{"clip.avi", "one.avi"}, {"clip.mp4", "two.mp4"}, {"clip.mkv", "three.mkv"}}) {
        const QString file = Q(folder / name);
        QFile::copy(Q(MediaFixture(fixture)), file);
        files << file;
    }
    return files;
}

// Hidden files are listed too, so a leftover hidden part file would be counted. Sorting by name
// keeps comparisons against literal lists stable.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Each non-empty line of standard output must be one JSON object. A line that does not parse
// records a non-fatal failure naming it and still adds an empty object, so later index checks see
// it.
std::vector<QJsonObject> Events(const QString& out) {
    std::vector<QJsonObject> events;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        events.push_back(document.object());
    }
    return events;
}

// Two runs of the command share one output folder: three files chosen by profile number, then disc
// titles 2 and 3 chosen by profile name at 320x240. The window's jobs for the same rows are then
// encoded into a separate reference folder and compared frame by frame.
TEST(CliConvert, FilesAndDiscTitlesComeOutAsTheWindowsJobsMakeThem) {
    TempDir sources, out, reference;
    const QStringList files = ThreeFiles(sources);
    const QString disc = DiscTitlesFolder();
    ASSERT_FALSE(disc.isEmpty());

    // The profile is given as a plain number here, and the name path is tried in the second run.
    CliResult byNumber = RunCli(QStringList{QStringLiteral("--profile"), QStringLiteral("2"),
                                            QStringLiteral("--output"), Q(out.Path())} +
                                files);
    ASSERT_EQ(byNumber.exitCode, 0) << byNumber.out.toStdString() << byNumber.err.toStdString();
    // MPEG-4 part 2: x264 from a disc range gives pictures that vary with the output's path.
    const QString name = ProfileNameOf(4);
    CliResult byName =
        RunCli({QStringLiteral("--profile"), name, QStringLiteral("--size"),
                QStringLiteral("320x240"), QStringLiteral("--title"), QStringLiteral("2,3"),
                QStringLiteral("--output"), Q(out.Path()), disc});
    ASSERT_EQ(byName.exitCode, 0) << byName.out.toStdString() << byName.err.toStdString();
    // Only the two chosen titles count as jobs, not all four that the folder lists.
    EXPECT_TRUE(byName.out.contains(QStringLiteral("Summary: 2 of 2 jobs finished, 0 failed")))
        << byName.out.toStdString();

    // Profile 2 with an empty size means the profile's default, which is what the first run used.
    std::vector<JobTemplate> jobs = WindowJobs(files, {}, {2, {}}, Q(reference.Path()));
    std::vector<JobTemplate> discJobs =
        WindowJobs({}, disc, {4, QStringLiteral("320x240")}, Q(reference.Path()));
    // The folder lists four titles. Titles 2 and 3 are entries 1 and 2 counting from zero, hence
    // begin() + 1 up to begin() + 3.
    ASSERT_EQ(discJobs.size(), 4u);
    jobs.insert(jobs.end(), discJobs.begin() + 1, discJobs.begin() + 3);
    // The count is 3 files plus 2 titles: the disc run wrote no other title, and no part file is
    // left beside them.
    ASSERT_EQ(Entries(Q(out.Path())).size(), 5u) << Entries(Q(out.Path())).join(' ').toStdString();
    // Each reference output is looked up in the command's folder by the same file name. A match
    // therefore also shows that the command named its outputs as the window's jobs do.
    for (const JobTemplate& job : jobs) {
        ASSERT_EQ(RunJob(job), 0) << CommandLine(job).toStdString();
        const QString ours =
            Q(out.Path()) + QLatin1Char('/') + QFileInfo(job.TargetFile).fileName();
        ASSERT_TRUE(QFileInfo::exists(ours)) << ours.toStdString();
        const QString checksums = FrameChecksums(ours);
        // framemd5 prints one line per frame, so more than 50 lines means real pictures were
        // decoded. Two empty results would not pass as equal.
        EXPECT_GT(checksums.count(QLatin1Char('\n')), 50) << ours.toStdString();
        EXPECT_EQ(checksums, FrameChecksums(job.TargetFile)) << CommandLine(job).toStdString();
    }
}

// The sources are a good clip, a truncated clip and a text file with a video extension. The output
// folder already holds a clip.avi that belongs to the user.
TEST(CliConvert, TakenNameGetsANumberAndADamagedFileFailsAloneWithItsReason) {
    TempDir sources, out;
    const QString good = Q(sources / "clip.mp4");
    QFile::copy(Q(MediaFixture("clip.mp4")), good);
    // A third of a file whose index comes first: it promises three seconds the rest
    // cannot give.
    const QString damaged = Q(sources / "damaged.mp4");
    // Remuxing with -c copy changes no stream; faststart moves the index to the front, so the cut
    // file still opens and claims the full length.
    ASSERT_EQ(
        QProcess::execute(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
             Q(MediaFixture("clip.mp4")), QStringLiteral("-c"), QStringLiteral("copy"),
             QStringLiteral("-movflags"), QStringLiteral("+faststart"), Q(sources / "whole.mp4")}),
        0);
    QFile whole(Q(sources / "whole.mp4"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile part(damaged);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    // Only the first third is written, for example 300 KB of a 900 KB file, and the index still
    // describes the whole.
    part.write(whole.read(whole.size() / 3));
    part.close();
    const QString garbage = Q(sources / "notes.mpg");
    QFile text(garbage);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // That is 19 bytes repeated 500 times, 9500 bytes of plain text that no demuxer takes as
    // media.
    text.write(QByteArray("not a video at all\n").repeated(500));
    text.close();
    // This name is the good clip's natural output under profile 2, so that clip has to move to
    // clip_1.avi.
    QFile taken(Q(out / "clip.avi"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("the user's own file");
    taken.close();

    const CliResult run =
        RunCli({QStringLiteral("--profile"), QStringLiteral("2"), QStringLiteral("--output"),
                Q(out.Path()), damaged, garbage, good});
    // Exit status 1 means at least one job failed even though another finished.
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    // The counter follows argument order, so damaged is 1, garbage is 2 and the good clip is 3.
    EXPECT_TRUE(run.out.contains(QStringLiteral("[3/3] finished ") + Q(out / "clip_1.avi")))
        << run.out.toStdString();
    // Failed jobs are told on standard error.
    EXPECT_TRUE(run.err.contains(QStringLiteral("[2/3] failed ") + garbage +
                                 QStringLiteral(": not a media file the program can read")))
        << run.err.toStdString();
    // This takes the text after the first "[1/3] failed " up to its line end. If that marker is
    // missing the result is empty, and the checks below fail.
    const QString damagedLine =
        run.err.section(QStringLiteral("[1/3] failed "), 1).section('\n', 0, 0);
    // The position where the source ends varies with the cut, so only the start and end of the
    // line are matched.
    EXPECT_TRUE(damagedLine.startsWith(damaged + QStringLiteral(": the source ends at ")))
        << run.err.toStdString();
    EXPECT_TRUE(damagedLine.endsWith(
        QStringLiteral("; what was written is kept as damaged (incomplete).avi")))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Summary: 1 of 3 jobs finished, 2 failed")));
    // The file is opened again to show that its content was not overwritten.
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("the user's own file"));
    // The short output stays, as in the window, under a name no finished output has; no part
    // file is left.
    EXPECT_EQ(Entries(Q(out.Path())),
              (QStringList{QStringLiteral("clip.avi"), QStringLiteral("clip_1.avi"),
                           QStringLiteral("damaged (incomplete).avi")}));
    // The kept output really is profile 2's encoding, with MPEG-4 part 2 as its first stream.
    enctest::Probe probe(out / "clip_1.avi");
    EXPECT_EQ(probe.Get("streams.stream.0.codec_name"), "mpeg4");
}

// A dry run prints one command line per job and must match the window's jobs for the same rows,
// three files and every title of the disc.
TEST(CliDryRun, PrintsTheWindowsCommandLinesAndWritesNothing) {
    TempDir sources, out;
    const QStringList files = ThreeFiles(sources);
    const QString disc = DiscTitlesFolder();
    ASSERT_FALSE(disc.isEmpty());
    // QT_DEBUG_PLUGINS=1 makes Qt report each plug-in lookup on standard error, so the last check
    // below can see one.
    const CliResult run =
        RunCli(QStringList{QStringLiteral("--dry-run"), QStringLiteral("--profile"),
                           QStringLiteral("3"), QStringLiteral("--output"), Q(out.Path())} +
                   files + QStringList{disc},
               {QStringLiteral("QT_DEBUG_PLUGINS=1")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList expected;
    // The reference jobs write into the same folder given to the command, because the printed
    // lines contain the output paths.
    for (const JobTemplate& job : WindowJobs(files, disc, {3, {}}, Q(out.Path())))
        expected << CommandLine(job);
    // Without --title every listed title is taken, so 3 files plus 4 titles gives 7.
    ASSERT_EQ(expected.size(), 7);  // three files, four titles
    QStringList printed;
    // Lines opening with '[' are the counter lines; what remains must be exactly the command
    // lines, in the window's order.
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1Char('[')))
            printed << line;
    EXPECT_EQ(printed, expected);
    EXPECT_TRUE(Entries(Q(out.Path())).isEmpty());
    // Without a display no platform plug-in may even be looked at.
    EXPECT_FALSE(run.err.contains(QStringLiteral("platforms"))) << run.err.toStdString();
}

TEST(CliSignals, InterruptStopsTheJobLeavesNoPartFileAndAnIgnoredHangUpStaysIgnored) {
    TempDir sources, out;
    const QString source = Q(sources / "long.mp4");
    // The helper script makes a 20-second wide clip, long enough to be stopped mid-encode.
    ASSERT_EQ(enctest::RunCommand({"bash", enctest::FixtureScript("make_media.sh"),
                                   sources.Path().string(), "20", "clip_wide.mp4"},
                                  120)
                  .exitCode,
              0);
    // The rename makes profile 5's output long.mp4, the single name the hang-up check expects.
    QFile::rename(Q(sources / "clip_wide.mp4"), source);
    // Started through sh, which may set SIGHUP to be ignored first; returns once the
    // encoder's progress shows that the job is under way, with what was printed so far.
    const auto startSlow = [&](QProcess& process, const QString& shellPrefix, const QString& size) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), shellPrefix + QStringLiteral("exec \"$0\" \"$@\""), CliPath(),
             QStringLiteral("--json"), QStringLiteral("--profile"), QStringLiteral("5"),
             QStringLiteral("--size"), size, QStringLiteral("--output"), Q(out.Path()), source});
        // Reading polls up to 600 times 100 ms, about a minute, until "progress" appears or the
        // process ends.
        process.waitForStarted();
        QByteArray printed;
        for (int i = 0;
             i < 600 && !printed.contains("progress") && process.state() == QProcess::Running;
             ++i) {
            process.waitForReadyRead(100);
            printed += process.readAllStandardOutput();
        }
        return printed;
    };

    QProcess interrupted;
    // A 1280x720 target keeps the encoder busy long enough for the interrupt to land during the
    // job.
    QByteArray printed = startSlow(interrupted, {}, QStringLiteral("1280x720"));
    ASSERT_EQ(interrupted.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(interrupted.processId()), SIGINT);
    ASSERT_TRUE(interrupted.waitForFinished(15000));
    // 130 is 128 plus SIGINT's number 2, the shell's convention for death by that signal.
    EXPECT_EQ(interrupted.exitCode(), 130);
    // Events written between the first progress line and the exit are collected before parsing.
    printed += interrupted.readAllStandardOutput();
    const std::vector<QJsonObject> events = Events(QString::fromUtf8(printed));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()[QStringLiteral("event")].toString(), QStringLiteral("summary"));
    EXPECT_EQ(events.back()[QStringLiteral("stopped")].toInt(), 1);
    EXPECT_EQ(events.back()[QStringLiteral("signal")].toInt(), SIGINT);
    // An interrupted job leaves neither a finished output nor a part file.
    EXPECT_TRUE(Entries(Q(out.Path())).isEmpty()) << Entries(Q(out.Path())).join(' ').toStdString();

    QProcess hungUp;
    // The small size lets the run end within the 300 s wait below.
    startSlow(hungUp, QStringLiteral("trap '' HUP; "), QStringLiteral("320x240"));
    ASSERT_EQ(hungUp.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(hungUp.processId()), SIGHUP);
    ASSERT_TRUE(hungUp.waitForFinished(300000));
    // Status 0 shows the ignored hang-up neither stopped nor failed the job.
    EXPECT_EQ(hungUp.exitCode(), 0) << hungUp.readAllStandardError().toStdString();
    EXPECT_EQ(Entries(Q(out.Path())), QStringList{QStringLiteral("long.mp4")});
}

// Profile 17 converts two files with a missing path between them, and every event is checked in
// its per-job order.
TEST(CliJson, EventsAreOneObjectALineInTheOrderTheyHappen) {
    TempDir sources, out;
    const QStringList files = ThreeFiles(sources);
    const QString missing = Q(sources / "missing.avi");
    const CliResult run = RunCli(QStringList{QStringLiteral("--json"), QStringLiteral("--profile"),
                                             QStringLiteral("17"), QStringLiteral("--output"),
                                             Q(out.Path()), files[0], missing, files[1]});
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<QJsonObject> events = Events(run.out);
    // Jobs overlap (an output is checked while the next job runs); each job's own events
    // come in order, and the summary last.
    std::map<int, QStringList> perJob;
    for (const QJsonObject& e : events) {
        const QString kind = e[QStringLiteral("event")].toString();
        // The summary has no "job" field; toInt() of a missing value is 0, so the summary lands
        // under key 0.
        QStringList& sequence = perJob[e[QStringLiteral("job")].toInt()];
        // Progress is told as often as the encoder reports; once is enough here.
        if (kind == QLatin1String("progress") && sequence.endsWith(kind))
            continue;
        sequence << kind;
        if (kind == QLatin1String("failed")) {
            EXPECT_EQ(e[QStringLiteral("reason")].toString(),
                      QStringLiteral("no such file or folder"));
        }
        if (kind == QLatin1String("finished")) {
            EXPECT_TRUE(QFileInfo::exists(e[QStringLiteral("output")].toString()));
        }
    }
    const QStringList converted{"started", "progress", "finished"};
    EXPECT_EQ(perJob[1], converted);
    EXPECT_EQ(perJob[2], QStringList{"failed"});
    EXPECT_EQ(perJob[3], converted);
    // The four keys are jobs 1 to 3 plus the summary's 0.
    EXPECT_EQ(perJob.size(), 4u);  // and the summary's job 0
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()[QStringLiteral("event")].toString(), QStringLiteral("summary"));
    EXPECT_EQ(events.back()[QStringLiteral("finished")].toInt(), 2);
    EXPECT_EQ(events.back()[QStringLiteral("failed")].toInt(), 1);
}

// With two places, the four rows include two sources both named one.
TEST(CliJobs, TwoAtOnceRunSideBySideAndRowsOfOneNameGetTheirOwnOutputs) {
    TempDir sources, out;
    QStringList files = ThreeFiles(sources);
    // A second "one" from another folder, converted beside the first: both outputs start
    // from the same free name.
    ASSERT_TRUE(QDir(Q(sources.Path())).mkdir(QStringLiteral("more")));
    // Inserting at index 1 gives one.avi, more/one.mp4, two.mp4, three.mkv; both "one" rows would
    // name their output one.avi.
    files.insert(1, Q(sources / "more/one.mp4"));
    ASSERT_TRUE(QFile::copy(Q(MediaFixture("clip.mp4")), files[1]));
    const CliResult run =
        RunCli(QStringList{QStringLiteral("--json"), QStringLiteral("--jobs"), QStringLiteral("2"),
                           QStringLiteral("--profile"), QStringLiteral("2"),
                           QStringLiteral("--output"), Q(out.Path())} +
               files);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // Both places are filled at once: the second job starts before the first reports.
    const std::vector<QJsonObject> events = Events(run.out);
    ASSERT_GE(events.size(), 2u);
    // The first two events are both "started": the second job began before the first reported
    // anything.
    EXPECT_EQ(events[0][QStringLiteral("event")].toString(), QStringLiteral("started"));
    EXPECT_EQ(events[1][QStringLiteral("event")].toString(), QStringLiteral("started"));
    QStringList outputs;
    for (const QJsonObject& e : events)
        if (e[QStringLiteral("event")].toString() == QLatin1String("finished"))
            outputs << QFileInfo(e[QStringLiteral("output")].toString()).fileName();
    // Sorting is needed because the two places may finish in either order. Which "one" row gets
    // one_1.avi is left open.
    outputs.sort();
    EXPECT_EQ(outputs, (QStringList{"one.avi", "one_1.avi", "three.avi", "two.avi"}));
    EXPECT_EQ(Entries(Q(out.Path())), outputs);
    // Zero places is a usage error, exit 2.
    EXPECT_EQ(RunCli({QStringLiteral("--jobs"), QStringLiteral("0"), files[0]}).exitCode, 2);
}

TEST(CliProfiles, ListIsTheChoosersTableAndBadChoicesAreUsageErrors) {
    const CliResult json = RunCli({QStringLiteral("--list-profiles"), QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray listed = QJsonDocument::fromJson(json.out.toUtf8()).array();
    // The JSON list must give the chooser's numbers in the same order, each with its table name
    // and extension.
    const QList<int> numbers = NamedProfileNumbers();
    ASSERT_EQ(listed.size(), numbers.size());
    // The count of named profiles is fixed at 132.
    EXPECT_EQ(listed.size(), 132);
    for (int i = 0; i < numbers.size(); ++i) {
        const QJsonObject p = listed[i].toObject();
        EXPECT_EQ(p[QStringLiteral("number")].toInt(), numbers[i]);
        EXPECT_EQ(p[QStringLiteral("name")].toString(), ProfileNameOf(numbers[i]));
        EXPECT_EQ(p[QStringLiteral("extension")].toString(),
                  OutputExtensionOf(ProfileNameOf(numbers[i])));
    }
    const CliResult table = RunCli({QStringLiteral("--list-profiles")});
    // A line a profile, its choices indented below it.
    EXPECT_EQ(table.out.count(QRegularExpression(QStringLiteral("(?m)^ +\\d+  "))), 132);
    // Numbers are right-aligned, so profile 2 appears with three spaces before it.
    EXPECT_TRUE(table.out.contains(QStringLiteral("   2  ")));

    // Two profiles share this name; a size the profile lacks; no source at all.
    for (const QStringList& bad :
         {QStringList{QStringLiteral("--profile"), QStringLiteral("RM-Real Video(*.rm)"),
                      QStringLiteral("x.avi")},
          QStringList{QStringLiteral("--profile"), QStringLiteral("2"), QStringLiteral("--size"),
                      QStringLiteral("123x45"), QStringLiteral("x.avi")},
          QStringList{QStringLiteral("--profile"), QStringLiteral("2")}}) {
        const CliResult run = RunCli(bad);
        EXPECT_EQ(run.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
}

}  // namespace
}  // namespace clitest

// One QCoreApplication is created before any test runs and lives for the whole run, so the Qt
// calls the tests make have an application object but no display.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
