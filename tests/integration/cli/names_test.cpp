// The names video-converter-cli gives outputs of rows converted at once and in a dry run, and
// a row whose output folder has no room for it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <map>

#include "cli_support.h"
#include "test_support.h"

namespace clitest {
namespace {

using enctest::TempDir;

// A clip.mp4 (H.264 + AAC) of that many seconds, copied to each of the paths.
void MakeClips(const TempDir& work, int seconds, const QStringList& paths) {
    // The folder depends on the length, so the 2 s and 3 s clips do not overwrite each other.
    const std::string made = work / ("made" + std::to_string(seconds));
    const enctest::ProcessResult run =
        enctest::RunCommand({"bash", enctest::FixtureScript("make_media.sh"), made,
                             std::to_string(seconds), "clip.mp4"},
                            120);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const QString& path : paths) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(QFile::copy(Q(made + "/clip.mp4"), path)) << path.toStdString();
    }
}

// The output each job's event of that kind names ("planned", "finished"), by job number.
std::map<int, QString> OutputsOf(const QString& out, const QString& event) {
    // A later event of the same kind for a job replaces the earlier one. Lines that are not JSON
    // give an empty object and match no event.
    std::map<int, QString> outputs;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject e = QJsonDocument::fromJson(line.toUtf8()).object();
        if (e[QStringLiteral("event")].toString() == event)
            outputs[e[QStringLiteral("job")].toInt()] = e[QStringLiteral("output")].toString();
    }
    return outputs;
}

double Seconds(const QString& file) {
    return enctest::Probe(file.toStdString()).Number("format.duration");
}

// These options turn on JSON events, allow two jobs at once, pick profile 5, whose outputs here
// end in .mp4, and set the output folder.
QStringList AtOnce(const TempDir& out) {
    return {QStringLiteral("--json"),
            QStringLiteral("--jobs"),
            QStringLiteral("2"),
            QStringLiteral("--profile"),
            QStringLiteral("5"),
            QStringLiteral("--output"),
            Q(out.Path())};
}

// The second clip_2024 row needs a numbered name, and counting up from 2024 would give clip_2025,
// the name row 3's own title gives.
TEST(CliNames, RowsAtOnceNeverTakeTheNameAnotherRowsTitleGives) {
    TempDir work, out;
    const QString clip2024 = Q(work / "yr/clip_2024.mp4"), clip2025 = Q(work / "yr/clip_2025.mp4");
    MakeClips(work, 2, {clip2024});
    MakeClips(work, 3, {clip2025});
    // clip_2024 is passed twice and clip_2025 once.
    const CliResult run = RunCli(AtOnce(out) + QStringList{clip2024, clip2024, clip2025});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const std::map<int, QString> outputs = OutputsOf(run.out, QStringLiteral("finished"));
    ASSERT_EQ(outputs.size(), 3u) << run.out.toStdString();
    EXPECT_EQ(outputs.at(1), Q(out / "clip_2024.mp4"));
    // Any number may follow clip_2024_, but clip_2025.mp4 is ruled out by the check on row 3
    // below.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/clip_2024_\\d+\\.mp4$"))
                    .match(outputs.at(2))
                    .hasMatch())
        << outputs.at(2).toStdString();
    EXPECT_EQ(outputs.at(3), Q(out / "clip_2025.mp4"));
    // Each holds its own source's picture: the 2 s clip twice, the 3 s one once.
    EXPECT_NEAR(Seconds(outputs.at(1)), 2.0, 0.3);
    EXPECT_NEAR(Seconds(outputs.at(2)), 2.0, 0.3);
    EXPECT_NEAR(Seconds(outputs.at(3)), 3.0, 0.3);
    // Exactly three files remain, with no part file or extra output.
    EXPECT_EQ(QDir(Q(out.Path())).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(CliNames, LongTitlesTwiceAtOnceAreCutByWholeCharacters) {
    TempDir work, out;
    // 251 bytes: with ".mp4" the name just fits; its numbered name has to lose characters.
    const QString title = QLatin1Char('a') + QString(125, QChar(0xE9));
    ASSERT_EQ(QFile::encodeName(title).size(), 251);
    const QString one = Q(work / "one/") + title + ".mp4", two = Q(work / "two/") + title + ".mp4";
    MakeClips(work, 2, {one, two});
    const CliResult run = RunCli(AtOnce(out) + QStringList{one, two});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const std::map<int, QString> outputs = OutputsOf(run.out, QStringLiteral("finished"));
    ASSERT_EQ(outputs.size(), 2u) << run.out.toStdString();
    EXPECT_EQ(outputs.at(1), Q(out.Path()) + '/' + title + ".mp4");
    EXPECT_EQ(outputs.at(2), Q(out.Path()) + '/' + title.chopped(1) + "_1.mp4");
    for (const auto& [job, output] : outputs) {
        // Each file name must fit in 255 bytes.
        EXPECT_LE(QFile::encodeName(QFileInfo(output).fileName()).size(), 255);
        EXPECT_NEAR(Seconds(output), 2.0, 0.3) << job;
    }
}

TEST(CliDryRun, MakesNoFolderAndPrintsTheNamesTheRunGives) {
    TempDir work, out;
    const QString a = Q(work / "a/x.mp4"), b = Q(work / "b/x.mp4");
    MakeClips(work, 2, {a, b});
    const QString folder = Q(out / "new/deeper");
    QStringList arguments = AtOnce(out);
    // The value after --output is replaced by new/deeper, a folder two levels deep that does not
    // exist yet.
    arguments[arguments.indexOf(QStringLiteral("--output")) + 1] = folder;
    arguments << a << b;
    const CliResult dry = RunCli(QStringList{QStringLiteral("--dry-run")} + arguments);
    ASSERT_EQ(dry.exitCode, 0) << dry.out.toStdString() << dry.err.toStdString();
    // The dry run created neither level.
    EXPECT_FALSE(QFileInfo::exists(Q(out / "new")));
    const std::map<int, QString> planned = OutputsOf(dry.out, QStringLiteral("planned"));
    // The second x.mp4 is planned as x_1.mp4 in the same folder.
    EXPECT_EQ(planned, (std::map<int, QString>{{1, folder + "/x.mp4"}, {2, folder + "/x_1.mp4"}}));

    const CliResult run = RunCli(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // The real run must give exactly the names the dry run printed, creating the folders as it
    // goes.
    EXPECT_EQ(OutputsOf(run.out, QStringLiteral("finished")), planned);
}

TEST(CliSpace, ARowWithoutRoomFailsWithTheWordsAndTheOthersGoOn) {
    TempDir work, out;
    const QString first = Q(work / "first.mp4"), last = Q(work / "last.mp4");
    MakeClips(work, 2, {first, last});
    // Two hours of still picture at one frame a minute: small, but its output would not be.
    const QString film = Q(work / "film.mp4");
    // A gray still source at one frame per 60 s for 7200 s makes only 120 frames.
    const enctest::ProcessResult made = enctest::RunCommand(
        {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=gray:s=320x240:r=1/60:d=7200",
         "-c:v", "libx264", "-pix_fmt", "yuv420p", film.toStdString()},
        120);
    ASSERT_EQ(made.exitCode, 0) << made.output;

    const QString asanOptions = qEnvironmentVariable("ASAN_OPTIONS");
    // The preloaded library makes every free-space query report 80 × 1048576 = 83886080 bytes,
    // which is 20480 blocks of 4096.
    const CliResult run = RunCli(
        {QStringLiteral("--json"), QStringLiteral("--profile"), QStringLiteral("5"),
         QStringLiteral("--output"), Q(out.Path()), first, film, last},
        {QStringLiteral("LD_PRELOAD=" VC_LOW_SPACE_SHIM),
         QStringLiteral("VC_FREE_BYTES=%1").arg(80 * 1048576),
         // Under ASan the preloaded library comes before its runtime, which is harmless here.
         QStringLiteral("ASAN_OPTIONS=") + asanOptions +
             QStringLiteral(":verify_asan_link_order=0")});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    QString reason;
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject e = QJsonDocument::fromJson(line.toUtf8()).object();
        if (e[QStringLiteral("event")].toString() == QLatin1String("failed")) {
            // Only the film, row 2, may fail.
            EXPECT_EQ(e[QStringLiteral("job")].toInt(), 2);
            reason = e[QStringLiteral("reason")].toString();
        }
    }
    // The folder path is escaped because it may hold regex characters. "80 MB free" shows that MB
    // means 1048576 bytes here.
    const QRegularExpressionMatch words =
        QRegularExpression(
            QStringLiteral("^Not enough space in %1: 80 MB free, about (\\d+) MB needed$")
                .arg(QRegularExpression::escape(Q(out.Path()))))
            .match(reason);
    ASSERT_TRUE(words.hasMatch()) << run.out.toStdString();
    // The estimate for the film must exceed the 80 MB free, which is why the row was refused.
    EXPECT_GT(words.captured(1).toInt(), 80);
    const std::map<int, QString> finished = OutputsOf(run.out, QStringLiteral("finished"));
    // Rows 1 and 3 still finish under their plain names.
    EXPECT_EQ(finished,
              (std::map<int, QString>{{1, Q(out / "first.mp4")}, {3, Q(out / "last.mp4")}}));
    // No partial output of the film is left in the folder.
    EXPECT_EQ(QDir(Q(out.Path())).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("first.mp4"), QStringLiteral("last.mp4")}));
}

}  // namespace
}  // namespace clitest
