/*
 * Checks how the DVD catalogue and the IFO reader list the fixture disc: title and chapter rows
 * with their sectors, seconds and captions, stream codes compared with what ffprobe finds in the
 * VOBs, switching rows between titles and chapters, folders and files that give no rows, and the
 * reader's answers to bad handles and indices. Every test uses the disc and library from
 * DvdFixture, and DvdListingTest adds a DvdView that each catalogue call takes.
 */
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "sources/dvd/dvd_catalogue.h"
#include "sources/dvd/dvd_texts.h"
#include "tests/integration/dvd/dvd_fixture.h"

namespace {

// The stream codes a VOB really carries, as ffprobe reports them ("0x80",
// "0xC0" for MPEG audio, whose id ffprobe gives as 0x1c0).
QSet<QString> StreamCodesOf(const QString& vob) {
    // Runs ffprobe for one csv line per stream; a probe that fails or runs past 60 seconds leaves
    // no lines, and the set comes back empty.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-show_entries", "stream=id,codec_type", "-of", "csv=p=0", vob});
    probe.waitForFinished(60000);
    QSet<QString> codes;
    for (const QString& line : QString::fromLatin1(probe.readAll()).split('\n')) {
        const QStringList fields = line.split(',');
        // Only audio and subtitle lines count; video lines and the empty last line are skipped.
        if (fields.size() < 2 || (fields[0] != "audio" && fields[0] != "subtitle")) {
            continue;
        }
        bool ok = false;
        // Only the low byte is kept, printed in upper case with at least two digits: 0x1c0 becomes
        // 0xC0, and 0x20 stays 0x20.
        const int id = fields[1].toInt(&ok, 16) & 0xff;
        if (ok) {
            codes.insert("0x" + QString::number(id, 16).toUpper().rightJustified(2, '0'));
        }
    }
    return codes;
}

qint64 SectorsOf(const QString& file) {
    // Counts whole 2048-byte sectors; a partial last sector is not counted.
    return QFileInfo(file).size() / 2048;
}

class DvdListingTest : public DvdFixture {
  protected:
    DvdListing AddDvd(DvdCatalogue& catalogue, const QString& folder) {
        return catalogue.ScanDvdFolder(folder, {}, view);
    }
    DvdView view;
};

TEST_F(DvdListingTest, TitleModeListsTwoTitlesOfEachTitleSet) {
    DvdCatalogue catalogue(Library());
    const DvdListing listing = AddDvd(catalogue, Disc());
    ASSERT_EQ(listing.problem, DvdListingProblem::None);
    // PGC 3 of title set 1 is shorter than 1000 sectors and gives no row.
    ASSERT_EQ(Captions(listing.rows),
              QStringList({"Title_01", "Title_02", "Title_03", "Title_04"}));
    const std::vector<DvdRow>& rows = listing.rows;

    // Durations may be a second off these values, and EndSecond equal to Duration means each
    // title's seconds start at zero.
    const qint64 expectedSeconds[] = {10, 4, 3, 5};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const DvdRow& row = rows[i];
        EXPECT_NEAR(row.Convert.Duration, expectedSeconds[i], 1);
        EXPECT_EQ(row.Convert.EndSecond, row.Convert.Duration);
        // Rows 0 and 1 come from title set 1, rows 2 and 3 from title set 2.
        EXPECT_EQ(row.Convert.IfoPath, Ifo(i < 2 ? 1 : 2));
        EXPECT_EQ(row.FrameSize, "720x576");
        EXPECT_EQ(row.VideoFormat, "MPEG-2 ");
        EXPECT_EQ(row.Convert.SubtitleCode, "0");
        EXPECT_GE(row.Convert.EndSector - row.Convert.BeginSector, 1000);
        EXPECT_EQ(row.Ref.BeginSector, row.Convert.BeginSector);
        EXPECT_EQ(row.Ref.EndSector, row.Convert.EndSector);
        EXPECT_EQ(row.Ref.IsTitle, 1);
    }
    EXPECT_EQ(rows[0].Convert.AudioCode, "0x80");
    EXPECT_EQ(rows[0].AudioFormat, "German ");
    EXPECT_EQ(rows[2].Convert.AudioCode, "0xC0");
    EXPECT_EQ(rows[2].AudioFormat, "French ");

    // Title 1 opens with a cell of one second: it starts 300 sectors into the
    // next cell. Every title ends inside its title set's VOB, the last one on
    // the VOB's last sector.
    EXPECT_GT(rows[0].Convert.BeginSector, 300);
    EXPECT_LT(rows[0].Convert.EndSector, rows[1].Convert.BeginSector);
    EXPECT_LT(rows[1].Convert.EndSector, SectorsOf(VideoTs() + "/VTS_01_1.VOB"));
    // Sectors count from the start of each title set's own VOB, so the first title of set 2 starts
    // at 300 again.
    EXPECT_EQ(rows[2].Convert.BeginSector, 300);
    EXPECT_EQ(rows[3].Convert.EndSector, SectorsOf(VideoTs() + "/VTS_02_1.VOB") - 1);

    // The fields are the two-digit title set, the first and last sector, the audio code, the
    // subtitle code and, after the slash, the disc folder.
    EXPECT_EQ(VtsAddress(rows[3].Convert, rows[3].Ref.BeginSector, rows[3].Ref.EndSector),
              QStringLiteral("vts://02*%1*%2*0xC0*0*/%3")
                  .arg(rows[3].Convert.BeginSector)
                  .arg(rows[3].Convert.EndSector)
                  .arg(Disc()));
    // Of 10, 4, 3 and 5 seconds, the first title is the longest, so the expected index is 0.
    EXPECT_EQ(LongestRow({rows[0].Convert, rows[1].Convert, rows[2].Convert, rows[3].Convert}, 4),
              0);
}

TEST_F(DvdListingTest, StreamCodesAreTheVobsStreams) {
    DvdCatalogue catalogue(Library());
    const DvdListing listing = AddDvd(catalogue, Disc());
    ASSERT_EQ(listing.rows.size(), 4u);
    const IfoEntry& one = catalogue.IfoList()[0];
    EXPECT_EQ(one.AudioDescs, QStringList({"English AC-3 2ch (0x80)", "German AC-3 2ch (0x81)"}));
    EXPECT_EQ(one.SubPicDescs, QStringList({"English (0x20)"}));
    const IfoEntry& two = catalogue.IfoList()[1];
    EXPECT_EQ(two.AudioDescs, QStringList({"French MPEG-1 2ch (0xC0)"}));
    EXPECT_TRUE(two.SubPicDescs.isEmpty());

    QSet<QString> listed;
    // The codes in the descriptions' parentheses, 0x80, 0x81 and 0x20, must be exactly the audio
    // and subtitle ids ffprobe finds in the VOB.
    for (const QString& desc : one.AudioDescs + one.SubPicDescs) {
        listed.insert(StreamCode(desc));
    }
    EXPECT_EQ(listed, StreamCodesOf(VideoTs() + "/VTS_01_1.VOB"));
    EXPECT_EQ(QSet<QString>({StreamCode(two.AudioDescs[0])}),
              StreamCodesOf(VideoTs() + "/VTS_02_1.VOB"));

    // Row 1 is the second title of set 1. The items drop the code in parentheses but keep the
    // trailing space, and the subtitle list starts with a No Subtitle entry.
    auto choices = catalogue.StreamChoicesForRow(1, 0, 0);
    ASSERT_TRUE(choices.has_value());
    EXPECT_EQ(choices->audioItems, QStringList({"English AC-3 2ch ", "German AC-3 2ch "}));
    EXPECT_EQ(choices->subtitleItems, QStringList({"No Subtitle", "English "}));
    // Index 1 picks the second audio item, German 0x81; for subtitles, index 1 is English 0x20
    // because index 0 is No Subtitle.
    EXPECT_EQ(catalogue.ChooseAudio(1), "0x81");
    EXPECT_EQ(catalogue.ChooseSubtitle(1), "0x20");
    choices = catalogue.StreamChoicesForRow(3, 0, 0);
    ASSERT_TRUE(choices.has_value());
    EXPECT_EQ(choices->audioItems, QStringList({"French MPEG-1 2ch "}));
    EXPECT_EQ(choices->subtitleItems, QStringList({"No Subtitle"}));
}

TEST_F(DvdListingTest, ChapterModeNumbersTitlesByRowAndChaptersByCell) {
    IfoEntry one;
    one.IfoPath = Ifo(1);
    // Title rows are numbered by row position plus the start value, so the fifth row is Title_05.
    // With a start of 6, the second call's rows 0 and 2 become Title_07 and Title_09. Chapters are
    // numbered by cell within their title, so the dropped cell 1 leaves Chapter_02 first.
    const auto rows = ListIfoChapters(Library(), one, 0);
    // The first cell (one second, fewer than 1000 sectors) gives no chapter row.
    ASSERT_EQ(Captions(rows), QStringList({"Title_01", "  Chapter_02", "  Chapter_03",
                                           "  Chapter_04", "Title_05", "  Chapter_01"}));
    const DvdRow& title = rows[0];
    // In chapter mode the title row starts at sector 0 and carries no video format.
    EXPECT_EQ(title.Convert.BeginSector, 0);
    EXPECT_EQ(title.VideoFormat, "");
    // The chapters follow each other; the first listed one starts after the
    // dropped cell's second.
    EXPECT_GE(rows[1].Convert.BeginSecond, 1);
    EXPECT_GT(rows[1].Convert.BeginSector, title.Convert.BeginSector);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Ref.IsTitle, 0);
        EXPECT_EQ(rows[i].Convert.EndSecond - rows[i].Convert.BeginSecond,
                  rows[i].Convert.Duration);
        EXPECT_GE(rows[i].Convert.EndSector - rows[i].Convert.BeginSector, 1000);
        if (i > 1) {
            EXPECT_EQ(rows[i].Convert.BeginSecond, rows[i - 1].Convert.EndSecond);
            // Neighbouring chapters leave no gap: each one begins on the sector after the previous
            // one ends, and on the second where it ends.
            EXPECT_EQ(rows[i].Convert.BeginSector, rows[i - 1].Convert.EndSector + 1);
        }
    }
    EXPECT_EQ(rows[3].Convert.EndSector, title.Convert.EndSector);
    EXPECT_LE(rows[3].Convert.EndSecond, title.Convert.Duration);
    EXPECT_EQ(rows[5].Convert.BeginSector, rows[4].Convert.BeginSector);
    EXPECT_EQ(rows[5].Convert.EndSector, rows[4].Convert.EndSector);

    IfoEntry two;
    two.IfoPath = Ifo(2);
    const auto more = ListIfoChapters(Library(), two, static_cast<int>(rows.size()));
    EXPECT_EQ(Captions(more), QStringList({"Title_07", "  Chapter_01", "Title_09", "  Chapter_01",
                                           "  Chapter_02"}));
}

TEST_F(DvdListingTest, AddIfoNumbersAcrossFilesAndToggleRestoresMarks) {
    DvdCatalogue catalogue(Library());
    const DvdListing added = catalogue.ListIfoFiles({Ifo(1), Ifo(2)}, 0, view);
    EXPECT_EQ(Captions(added.rows), QStringList({"Title_01", "Title_02", "Title_03", "Title_04"}));
    EXPECT_EQ(added.problem, DvdListingProblem::None);

    // Marks hold one entry per title row. In chapter mode the four titles become 6 rows from set 1
    // and 5 from set 2, 11 in all.
    const std::vector<uint8_t> marks = {0, 1, 1, 0};
    const DvdListing chapters = catalogue.ToggleTitleChapter(marks, {}, view);
    EXPECT_EQ(chapters.rows.size(), 11u);
    // Toggling back with the chapter mode's checks must give the same titles, sectors and marks,
    // so the marks survive the round trip.
    const DvdListing titles = catalogue.ToggleTitleChapter(chapters.checks, {}, view);
    EXPECT_EQ(Captions(titles.rows), Captions(added.rows));
    EXPECT_EQ(titles.checks, marks);
    for (size_t i = 0; i < titles.rows.size(); ++i) {
        EXPECT_EQ(titles.rows[i].Convert.BeginSector, added.rows[i].Convert.BeginSector);
        EXPECT_EQ(titles.rows[i].Convert.EndSector, added.rows[i].Convert.EndSector);
    }
}

TEST_F(DvdListingTest, FolderWithoutTitleSetIfoAndFilesWithoutRows) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/VIDEO_TS"));
    ASSERT_TRUE(QFile::copy(VideoTs() + "/VIDEO_TS.IFO", dir.path() + "/VIDEO_TS/VIDEO_TS.IFO"));
    ASSERT_TRUE(QFile::copy(VideoTs() + "/VTS_01_0.BUP", dir.path() + "/VIDEO_TS/VTS_01_0.BUP"));
    DvdCatalogue catalogue(Library());
    // The folder holds only the menu IFO and a backup, so no title set is found even though a BUP
    // is present.
    EXPECT_EQ(AddDvd(catalogue, dir.path()).problem, DvdListingProblem::NoTitleSet);

    // The menu IFO opened on its own is no title set.
    const DvdListing menu = catalogue.ListIfoFiles({VideoTs() + "/VIDEO_TS.IFO", Ifo(1)}, 0, view);
    EXPECT_EQ(menu.problem, DvdListingProblem::NoRows);
    EXPECT_TRUE(menu.rows.empty());
}

TEST_F(DvdListingTest, LibraryAnswersSafelyForUnknownHandlesAndIndices) {
    IfoReader& lib = Library();
    // Open gives 0 for a null or empty path, a folder, a VOB and a missing title-set IFO.
    EXPECT_EQ(lib.Open(nullptr, 0), 0);
    EXPECT_EQ(lib.Open("", 0), 0);
    EXPECT_EQ(lib.Open(VideoTs().toUtf8().constData(), 0), 0);
    EXPECT_EQ(lib.Open((VideoTs() + "/VTS_01_1.VOB").toUtf8().constData(), 0), 0);
    EXPECT_EQ(lib.Open((VideoTs() + "/VTS_03_0.IFO").toUtf8().constData(), 0), 0);

    const int32_t handle = lib.Open(Ifo(1).toUtf8().constData(), 0);
    ASSERT_GT(handle, 0);
    // Each Open of the same file gets its own handle, and that handle stays usable after the first
    // one is closed.
    const int32_t other = lib.Open(Ifo(1).toUtf8().constData(), 0);
    EXPECT_NE(other, handle);
    EXPECT_EQ(lib.NumPGCI(handle), 3);
    EXPECT_STREQ(lib.VideoDesc(handle), "MPEG-2 720x576 PAL 4:3");
    // Set 1 has two audio streams and one subtitle, so audio indices 2 and -1 and subtitle index 1
    // give empty strings.
    EXPECT_STREQ(lib.AudioDesc(handle, 2), "");
    EXPECT_STREQ(lib.AudioDesc(handle, -1), "");
    EXPECT_STREQ(lib.SubPicDesc(handle, 1), "");

    // The 9s show whether PGCIInfo writes. For PGC 3, past the three chains, it returns 0 and
    // zeroes the first three bytes.
    uint8_t time[4] = {9, 9, 9, 9};
    EXPECT_EQ(lib.PGCIInfo(handle, 3, time), 0);
    EXPECT_EQ(time[0] + time[1] + time[2], 0);
    EXPECT_EQ(lib.PGCIInfo(handle, 0, nullptr), 4);
    const int cells = lib.PGCIInfo(handle, 0, time);
    ASSERT_EQ(cells, 4);
    // The third time byte is near 10, which matches the first title's ten seconds.
    EXPECT_NEAR(time[2], 10, 1);
    // Exactly cells * 17 bytes are written.
    std::vector<uint8_t> buffer(cells * 17 + 8, 0xAB);
    EXPECT_EQ(lib.PGCICells(handle, 0, buffer.data()), cells);
    for (size_t i = cells * 17; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], 0xAB);
    }
    int32_t lastSector = 0;
    // Reads bytes 4 to 7 of the fourth and last cell record, in host byte order.
    std::memcpy(&lastSector, buffer.data() + 3 * 17 + 4, 4);
    EXPECT_GT(lastSector, 0);
    EXPECT_EQ(lib.PGCICells(handle, 7, buffer.data()), 0);

    // A closed handle answers like an unknown one, and closing it again leaves the other handle
    // working.
    lib.Close(handle);
    EXPECT_EQ(lib.NumPGCI(handle), 0);
    EXPECT_STREQ(lib.VideoDesc(handle), "");
    EXPECT_EQ(lib.NumAudio(handle), 0);
    lib.Close(handle);  // twice: ignored
    EXPECT_EQ(lib.NumPGCI(other), 3);
    lib.Close(other);
    EXPECT_EQ(lib.NumPGCI(0), 0);
    EXPECT_EQ(lib.NumSubPic(-5), 0);
}

}  // namespace
