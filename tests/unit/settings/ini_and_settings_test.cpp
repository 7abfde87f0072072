/*
 * Checks IniFile's case-insensitive lookup, its strict integer parsing, writes that update keys in
 * place, and rewrites that leave no temporary file and fail without an exception in places that
 * cannot be written. Also checks the Settings functions: file names derived from the edition
 * title, defaults on a first start, a round trip, and fallbacks for bad values. The last test runs
 * two settings_writer processes at once against one configuration folder to show that both
 * processes' final values survive.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "settings/ini_file.h"
#include "settings/settings.h"

namespace {

// Writes the bytes and returns the path even when opening fails; the EXPECT records that failure.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& data) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return path;
}

// An unreadable file reads as an empty array, which makes the comparisons that follow fail.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Blanks around a key and around "=" are trimmed while inner blanks stay, and a line starting with
// ";" is a comment rather than a key.
TEST(IniFile, LookupIgnoresCaseAndKeepsBlanksInKeys) {
    QTemporaryDir dir;
    const QString path = Write(dir, "a.ini",
                               "[Plane]\nVideo=0\n[7]\nvideo bitrate = 3\n audio bitrate=2\n"
                               "; comment=9\n[lv]\nHeight=120\n");
    IniFile ini(path);
    EXPECT_FALSE(ini.ReadBool("plane", "VIDEO", true));
    EXPECT_EQ(ini.ReadInteger("7", "Video Bitrate", -1), 3);
    EXPECT_EQ(ini.ReadInteger("7", "audio bitrate", -1), 2);
    EXPECT_EQ(ini.ReadInteger("7", "; comment", -1), -1);
    EXPECT_EQ(ini.ReadInteger("lv", "height", -1), 120);
}

// A value counts only if all of it parses: "12abc" and an empty value give the default, while
// "0x10" reads as 16.
TEST(IniFile, MissingOrNonNumericValuesGiveTheDefault) {
    QTemporaryDir dir;
    IniFile ini(Write(dir, "b.ini",
                      "[s]\nn=12abc\nempty=\nhex=0x10\nneg=-4\nbig=99999999999\n"
                      "signedhex=0x-5\nlowest=-0x-8000000000000000\n"));
    EXPECT_EQ(ini.ReadInteger("s", "n", 7), 7);
    EXPECT_EQ(ini.ReadInteger("s", "empty", 7), 7);
    EXPECT_EQ(ini.ReadInteger("s", "hex", 7), 16);
    EXPECT_EQ(ini.ReadInteger("s", "neg", 7), -4);
    // 99999999999 does not fit in an int, so the default is returned rather than a wrapped value.
    EXPECT_EQ(ini.ReadInteger("s", "big", 7), 7);
    // A sign after the prefix makes no number (and must not negate the lowest value).
    EXPECT_EQ(ini.ReadInteger("s", "signedhex", 7), 7);
    EXPECT_EQ(ini.ReadInteger("s", "lowest", 7), 7);
    EXPECT_EQ(ini.ReadInteger("s", "absent", 7), 7);
    EXPECT_EQ(ini.ReadInteger("nosection", "n", 5), 5);
    // ReadBool on the non-number "12abc" also returns its default.
    EXPECT_TRUE(ini.ReadBool("s", "n", true));
    // A file that does not exist reads as empty, so every lookup returns its default.
    EXPECT_EQ(IniFile(dir.filePath("missing.ini")).ReadString("s", "k", "d"), "d");
}

TEST(IniFile, WritesReplaceInPlaceAndAddToTheRightSection) {
    QTemporaryDir dir;
    const QString path = Write(dir, "c.ini", "; kept\n[one]\nA=1\n\n[two]\nB=2\n");
    IniFile ini(path);
    // "ONE" finds [one], and the existing line keeps its own spelling "A" while its value becomes
    // 5.
    ini.WriteInteger("ONE", "a", 5);
    // A new key is placed after the last key of its section, before the blank line.
    ini.WriteInteger("one", "new key", 6);
    // A section that does not exist yet is appended at the end, after a blank line.
    ini.WriteBool("three", "flag", true);
    // The line break inside the value is written as a space, so the value stays on one line.
    ini.WriteString("two", "text", "line\nbreak");
    EXPECT_TRUE(ini.LastWriteOk());
    EXPECT_EQ(Read(path),
              "; kept\n[one]\nA=5\nnew key=6\n\n[two]\nB=2\ntext=line break\n\n[three]\nflag=1\n");
    // What was written reads back from a fresh object.
    IniFile again(path);
    EXPECT_EQ(again.ReadInteger("one", "NEW KEY", 0), 6);
    EXPECT_TRUE(again.ReadBool("three", "flag", false));
}

TEST(IniFile, RewriteIsAtomicAndUnwritablePlacesFailQuietly) {
    QTemporaryDir dir;
    const QString path = Write(dir, "d.ini", "[s]\nk=1\n");
    IniFile ini(path);
    // The rewrite replaces the file as a whole.
    ini.WriteInteger("s", "k", 2);
    // No temporary file is left beside the settings.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"d.ini"});

    // Places nobody can write to, root included (tests run as root in CI, where a
    // folder without write permission would still be writable).
    Write(dir, "plain file", "not a folder");
    // A folder named taken.ini makes that path impossible to write as a file, even for root.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.ini"));
    for (const QString& name : {QString("plain file/e.ini"), QString("taken.ini")}) {
        SCOPED_TRACE(name.toStdString());
        IniFile unwritable(dir.filePath(name));
        unwritable.WriteInteger("s", "k", 3);
        EXPECT_FALSE(unwritable.LastWriteOk());
        // A failed write still changes the object's in-memory copy, while a fresh object reads 0
        // from the disk.
        EXPECT_EQ(unwritable.ReadInteger("s", "k", 0), 3);  // the value stays in memory
        EXPECT_EQ(IniFile(dir.filePath(name)).ReadInteger("s", "k", 0), 0);
    }
    // Hidden entries are listed too, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"d.ini", "plain file", "taken.ini"}));
}

// The settings file is the title with its part after the last dot replaced by ".ini"; the choices
// file adds the prefix "pro ". A title without a dot, like "dvd-video-converter", simply gets
// ".ini" appended.
TEST(Settings, FileNamesFollowTheEditionTitle) {
    EXPECT_EQ(MainSettingsFileName("dvd-video-converter"), "dvd-video-converter.ini");
    EXPECT_EQ(ProfileChoicesFileName("dvd-video-converter"), "pro dvd-video-converter.ini");
    // The part after the last dot is replaced.
    EXPECT_EQ(MainSettingsFileName("Video Converter 2.5"), "Video Converter 2.ini");
    EXPECT_EQ(ProfileChoicesFileName("Conv 1.2.3"), "pro Conv 1.2.ini");
}

TEST(Settings, DefaultsOnAFirstStartAndRoundTrip) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath("x.ini"));
    // On an empty file the profile is the default passed in, 27, and every other field takes its
    // built-in value.
    AppSettings s = ReadSettings(ini, 27);
    EXPECT_TRUE(s.planeVideo);
    EXPECT_TRUE(s.planeAudio);
    EXPECT_EQ(s.category, 1);
    EXPECT_EQ(s.profile, 27);
    EXPECT_EQ(s.finishAction, RunEndAction::Nothing);
    EXPECT_TRUE(s.outputFolder.endsWith("/My Video/"));
    EXPECT_EQ(s.atOnce, 1);

    s.outputFolder = "/data/out put/";
    s.profile = 105;
    s.category = 1;
    s.finishAction = RunEndAction::ShutDown;
    s.planeVideo = false;
    // An atOnce of 0 is written as the text "auto" under [run]/AtOnce, which the last check reads
    // directly.
    s.atOnce = 0;  // Auto
    WriteSettings(ini, s);
    const AppSettings back = ReadSettings(IniFile(dir.filePath("x.ini")), 27);
    EXPECT_EQ(back.outputFolder, "/data/out put/");
    EXPECT_EQ(back.profile, 105);
    EXPECT_EQ(back.finishAction, RunEndAction::ShutDown);
    EXPECT_FALSE(back.planeVideo);
    EXPECT_TRUE(back.planeAudio);
    EXPECT_EQ(back.atOnce, 0);
    EXPECT_EQ(IniFile(dir.filePath("x.ini")).ReadString("run", "AtOnce", ""), "auto");
}

// FinishSelcet=7 names no known action and falls back to Nothing, AtOnce=9 falls back to 1, and
// the category stays 1 beside the non-numeric selcetindex.
TEST(Settings, UnknownFinishActionFallsBackToNothing) {
    QTemporaryDir dir;
    IniFile ini(
        Write(dir, "f.ini", "[profiles]\nFinishSelcet=7\nselcetindex=oops\n[run]\nAtOnce=9\n"));
    const AppSettings s = ReadSettings(ini, 1);
    EXPECT_EQ(s.finishAction, RunEndAction::Nothing);
    EXPECT_EQ(s.atOnce, 1);
    EXPECT_EQ(s.category, 1);
}

TEST(Settings, TwoWindowsSavingAtOnceKeepBothLastValues) {
    // Each save re-reads the file and writes the whole of it: without the lock, one
    // window's write falls between the other's re-read and write and undoes it.
    QTemporaryDir config;
    // Both writer processes see XDG_CONFIG_HOME set to the temporary folder, so they share one
    // settings file under video-converter/.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    // Three rounds make a lost update more likely to show; the file is removed after each round,
    // so every round starts from defaults.
    for (int round = 0; round < 3; ++round) {
        QProcess output;
        QProcess finish;
        for (QProcess* writer : {&output, &finish})
            writer->setProcessEnvironment(env);
        // The output writer's last folder is "/out/40/"; the finish writer's last step, 41, is odd
        // and therefore OpenOutputFolder, which is stored as FinishSelcet 1.
        output.start(VC_SETTINGS_WRITER, {"output", "40"});
        finish.start(VC_SETTINGS_WRITER, {"finish", "41"});
        // Either process may take up to 30 seconds, and a nonzero exit code from either one fails
        // the round.
        ASSERT_TRUE(output.waitForFinished(30000) && finish.waitForFinished(30000));
        ASSERT_EQ(output.exitCode() + finish.exitCode(), 0);
        const IniFile saved(config.filePath("video-converter/video-converter.ini"));
        EXPECT_EQ(saved.ReadString("output", "path", QString()), "/out/40/");
        EXPECT_EQ(saved.ReadInteger("profiles", "FinishSelcet", -1), 1);
        QFile::remove(config.filePath("video-converter/video-converter.ini"));
    }
}
