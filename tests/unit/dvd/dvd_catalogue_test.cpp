/*
 * These tests run DvdCatalogue against FakeIfoReader in a temporary folder of empty files. The
 * scan finds files by name, while titles, cells and streams come from the reader's tables, keyed
 * by the same paths. The tests cover scanning a drive folder, appending IFO files, switching
 * between title and chapter rows while keeping each mode's check marks, per-row stream choices,
 * removing rows, forgetting the disc and refusing a listing entered again from the pump callback.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "sources/dvd/dvd_catalogue.h"
#include "sources/dvd/dvd_scan.h"
#include "tests/unit/dvd/fake_ifo_reader.h"

namespace {

QStringList Captions(const std::vector<DvdRow>& rows) {
    QStringList captions;
    for (const DvdRow& row : rows) {
        captions << row.Caption;
    }
    return captions;
}

// Creates the parent folders and an empty file. An ASSERT failure here only returns from the
// helper, and the test then goes on.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class CatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        videoTs = dir.path() + "/VIDEO_TS";
        first = videoTs + "/VTS_01_0.IFO";
        second = videoTs + "/VTS_02_0.IFO";
        // The menu IFO, a backup copy and a VOB are present as well, so the test can check that
        // only title-set IFOs are opened.
        for (const char* name :
             {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_1.VOB", "VTS_02_0.IFO"}) {
            Touch(videoTs + "/" + QString::fromLatin1(name));
        }
        // Two title sets with two titles each; the first title of set 1 has
        // three chapters.
        FakeTitleSet& one = reader.files[first.toStdString()];
        // The three cells of the first chain are that title's three chapters. The second chain's
        // single cell starts at sector 4501.
        one.chains = {Chain({{0, 1500, 10}, {1501, 3000, 10}, {3001, 4500, 10}}),
                      Chain({{4501, 9000, 40}})};
        FakeTitleSet& two = reader.files[second.toStdString()];
        // Set 2 replaces the default streams with one audio stream and no subpictures. Set 1 keeps
        // the FakeTitleSet defaults of two audio streams and one subpicture.
        two.audio = {"French MPEG-1 2ch (0xC0)"};
        two.subpictures = {};
        two.chains = {Chain({{0, 2000, 20}}), Chain({{2001, 6000, 30}})};
    }

    // The pump callback only counts how often the scan calls it.
    DvdListing AddDvd(const QString& folder) {
        return catalogue.ScanDvdFolder(
            folder, [this] { ++pumps; }, view);
    }

    QTemporaryDir dir;
    QString videoTs, first, second;
    FakeIfoReader reader;
    // This member is declared after reader, so the reader it refers to is already constructed.
    DvdCatalogue catalogue{reader};
    DvdView view;
    int pumps = 0;
};

TEST_F(CatalogueTest, DriveRootListsEveryTitleSetOfItsVideoTsFolder) {
    const DvdListing listing = AddDvd(dir.path());
    EXPECT_EQ(listing.problem, DvdListingProblem::None);
    // Titles are numbered across title sets, so set 2's titles come out as Title_03 and Title_04.
    EXPECT_EQ(Captions(listing.rows),
              QStringList({"Title_01", "Title_02", "Title_03", "Title_04"}));
    EXPECT_EQ(listing.rows[2].Convert.IfoPath, second);
    EXPECT_EQ(listing.checks, std::vector<uint8_t>(4, 1));
    EXPECT_EQ(view.titleChecks, std::vector<uint8_t>(4, 1));
    ASSERT_EQ(catalogue.IfoList().size(), 2u);
    // The second IFO entry holds rows 2 and 3, so EndRow is one past its last row.
    EXPECT_EQ(catalogue.IfoList()[1].FirstRow, 2);
    EXPECT_EQ(catalogue.IfoList()[1].EndRow, 4);
    // The menu IFO and the backup copies are not read.
    EXPECT_EQ(reader.opened, std::vector<std::string>({first.toStdString(), second.toStdString()}));
    EXPECT_GE(pumps, 2 * 5);
}

TEST_F(CatalogueTest, FolderWithoutTitleSetIfoGivesMessage33) {
    QTemporaryDir empty;
    Touch(empty.path() + "/VIDEO_TS/VIDEO_TS.IFO");
    Touch(empty.path() + "/VIDEO_TS/VTS_01_0.BUP");
    const DvdListing listing = AddDvd(empty.path());
    // A menu IFO and a backup copy alone count as no title set.
    EXPECT_EQ(listing.problem, DvdListingProblem::NoTitleSet);
    EXPECT_TRUE(listing.rows.empty());

    // A title-set IFO that gives no rows is found all the same: no message.
    QTemporaryDir unreadable;
    // Nothing in the reader's table matches this path, so Open fails and no rows are made. The
    // file still counts as a title set and gets an IfoList entry.
    Touch(unreadable.path() + "/VTS_05_0.IFO");
    const DvdListing none = AddDvd(unreadable.path());
    EXPECT_EQ(none.problem, DvdListingProblem::None);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(catalogue.IfoList().size(), 1u);
}

TEST_F(CatalogueTest, ScanIgnoresOtherFoldersAndSurvivesLinkLoops) {
    Touch(dir.path() + "/extras/VTS_09_0.IFO");
    // A link inside VIDEO_TS points back to the root, making a loop the scan must escape. The IFO
    // in extras must not be reported either.
    ASSERT_TRUE(QFile::link(dir.path(), videoTs + "/video_ts"));
    const QStringList found = FindTitleSetIfos(dir.path(), {});
    EXPECT_EQ(found, QStringList({first, second}));
}

TEST_F(CatalogueTest, AddIfoAppendsAfterExistingRowsAndStopsAtAnEmptyList) {
    // The second argument is the first row number, so appending at 2 names the rows Title_03 and
    // Title_04.
    DvdListing listing = catalogue.ListIfoFiles({first}, 0, view);
    EXPECT_EQ(Captions(listing.rows), QStringList({"Title_01", "Title_02"}));
    // When rows already exist, a file that gives none is passed over, but it still takes an
    // IfoList entry: 1 + 2 = 3.
    listing = catalogue.ListIfoFiles({videoTs + "/missing_0.IFO", second}, 2, view);
    EXPECT_EQ(listing.problem, DvdListingProblem::None);
    EXPECT_EQ(Captions(listing.rows), QStringList({"Title_03", "Title_04"}));
    EXPECT_EQ(view.titleChecks, std::vector<uint8_t>(4, 1));
    EXPECT_EQ(catalogue.IfoList().size(), 3u);

    // Into an empty list, a file without rows stops the rest.
    reader.opened.clear();
    listing = catalogue.ListIfoFiles({videoTs + "/missing_0.IFO", second}, 0, view);
    EXPECT_EQ(listing.problem, DvdListingProblem::NoRows);
    EXPECT_TRUE(listing.rows.empty());
    // Only the missing file was opened: listing into an empty list stops at the first file without
    // rows, and the IFO list is left with that one entry.
    EXPECT_EQ(reader.opened.size(), 1u);
    EXPECT_TRUE(view.titleChecks.empty());
    EXPECT_EQ(catalogue.IfoList().size(), 1u);
}

TEST_F(CatalogueTest, ToggleListsChaptersAndKeepsEachModesCheckMarks) {
    AddDvd(dir.path());
    // The user unchecks Title_02 before switching.
    const std::vector<uint8_t> shownTitles = {1, 0, 1, 1};
    DvdListing chapters = catalogue.ToggleTitleChapter(shownTitles, {}, view);
    EXPECT_FALSE(view.titles);
    // In chapter mode a title's number is its row position plus one, which is why Title_05 follows
    // three chapter rows. Chapter captions are indented by two blanks.
    EXPECT_EQ(
        Captions(chapters.rows),
        QStringList({"Title_01", "  Chapter_01", "  Chapter_02", "  Chapter_03", "Title_05",
                     "  Chapter_01", "Title_07", "  Chapter_01", "Title_09", "  Chapter_01"}));
    // Chapter mode keeps marks of its own, so all ten rows are checked even though Title_02 was
    // unchecked.
    EXPECT_EQ(chapters.checks, std::vector<uint8_t>(10, 1));

    std::vector<uint8_t> shownChapters(10, 1);
    shownChapters[2] = 0;
    const DvdListing titles = catalogue.ToggleTitleChapter(shownChapters, {}, view);
    EXPECT_TRUE(view.titles);
    EXPECT_EQ(Captions(titles.rows), QStringList({"Title_01", "Title_02", "Title_03", "Title_04"}));
    // Going back to titles restores the title marks saved when leaving title mode.
    EXPECT_EQ(titles.checks, shownTitles);
    // 4801 is 300 sectors into the set's second chain, whose cell starts at 4501.
    EXPECT_EQ(titles.rows[1].Convert.BeginSector, 4801);

    chapters = catalogue.ToggleTitleChapter(titles.checks, {}, view);
    EXPECT_EQ(chapters.checks, shownChapters);
    // Every handle opened during the toggles has been closed.
    EXPECT_EQ(reader.openHandles, 0);
}

TEST_F(CatalogueTest, NewDiscForgetsTheMarksOfTheOldOne) {
    AddDvd(dir.path());
    catalogue.ToggleTitleChapter({1, 1, 1, 1}, {}, view);
    catalogue.ToggleTitleChapter(std::vector<uint8_t>(10, 0), {}, view);
    AddDvd(dir.path());
    const DvdListing chapters = catalogue.ToggleTitleChapter({1, 1, 1, 1}, {}, view);
    // Scanning the disc again drops the all-unchecked chapter marks, so every chapter is checked
    // again.
    EXPECT_EQ(chapters.checks, std::vector<uint8_t>(10, 1));
}

TEST_F(CatalogueTest, StreamChoicesFollowTheRowsIfo) {
    AddDvd(dir.path());
    auto choices = catalogue.StreamChoicesForRow(1, 0, 0);
    ASSERT_TRUE(choices.has_value());
    // Audio items are the descriptions without their codes, each keeping its trailing blank.
    EXPECT_EQ(choices->audioItems, QStringList({"English AC-3 2ch ", "German AC-3 6ch "}));
    // The subtitle list always starts with "No Subtitle", so subtitle position 1 is the first
    // subpicture.
    EXPECT_EQ(choices->subtitleItems, QStringList({"No Subtitle", "English "}));
    EXPECT_EQ(choices->audioPosition, 0);
    EXPECT_EQ(catalogue.ChooseAudio(1), "0x81");
    EXPECT_EQ(catalogue.ChooseSubtitle(1), "0x20");
    // Position 0, "No Subtitle", gives the code "0".
    EXPECT_EQ(catalogue.ChooseSubtitle(0), "0");

    choices = catalogue.StreamChoicesForRow(2, 0, 0);
    EXPECT_EQ(choices->audioItems, QStringList({"French MPEG-1 2ch "}));
    EXPECT_EQ(choices->subtitleItems, QStringList({"No Subtitle"}));
    EXPECT_EQ(catalogue.ChooseAudio(0), "0xC0");
    // The codes are those of the row shown last, whatever it chose before.
    EXPECT_EQ(catalogue.ChooseSubtitle(1), "0");

    // A row's remembered positions come back; positions its IFO does not
    // have fall back to the first entry.
    choices = catalogue.StreamChoicesForRow(1, 1, 1);
    EXPECT_EQ(choices->audioPosition, 1);
    EXPECT_EQ(choices->subtitlePosition, 1);
    choices = catalogue.StreamChoicesForRow(2, 1, 1);
    EXPECT_EQ(choices->audioPosition, 0);
    EXPECT_EQ(choices->subtitlePosition, 0);
    // Row 4 is one past the last of the four rows. It gives no choices, and neither does -1.
    EXPECT_FALSE(catalogue.StreamChoicesForRow(4, 0, 0).has_value());
    EXPECT_FALSE(catalogue.StreamChoicesForRow(-1, 0, 0).has_value());
}

TEST_F(CatalogueTest, AnIfoWithoutRowsDoesNotClaimRowZero) {
    catalogue.ListIfoFiles({first, videoTs + "/missing_0.IFO"}, 0, view);
    const auto choices = catalogue.StreamChoicesForRow(0, 0, 0);
    ASSERT_TRUE(choices.has_value());
    // The missing file's entry holds no rows, so row 0 still resolves to the first set and its two
    // audio streams.
    EXPECT_EQ(choices->audioItems.size(), 2);
}

TEST_F(CatalogueTest, RemovedRowsTakeTheirRangesAlongAndAClearedListHoldsNoDvdRow) {
    AddDvd(dir.path());
    // Removing row 0 shrinks the first entry to end at row 1 and moves the second entry down by
    // one, to rows 1 to 3.
    catalogue.RemoveRows({0});
    // Old row 1 (second title of set 1) is now row 0; old row 2 (first title
    // of set 2) is now row 1 and shows set 2's streams.
    auto choices = catalogue.StreamChoicesForRow(0, 0, 0);
    EXPECT_EQ(choices->audioItems.size(), 2);
    choices = catalogue.StreamChoicesForRow(1, 0, 0);
    EXPECT_EQ(choices->audioItems, QStringList({"French MPEG-1 2ch "}));
    EXPECT_EQ(catalogue.IfoList()[0].EndRow, 1);
    EXPECT_EQ(catalogue.IfoList()[1].FirstRow, 1);
    EXPECT_EQ(catalogue.IfoList()[1].EndRow, 3);

    catalogue.Forget();
    // After Forget, no row resolves and toggling gives no rows.
    EXPECT_FALSE(catalogue.StreamChoicesForRow(0, 0, 0).has_value());
    EXPECT_TRUE(catalogue.ToggleTitleChapter({}, {}, view).rows.empty());
}

TEST_F(CatalogueTest, ListingEnteredAgainFromThePumpIsRefused) {
    DvdListing inner;
    bool entered = false;
    const DvdListing outer = catalogue.ScanDvdFolder(
        dir.path(),
        [&] {
            // The flag makes only the first pump call try to list again.
            if (!entered) {
                entered = true;
                inner = catalogue.ListIfoFiles({first}, 0, view);
            }
        },
        view);
    // The inner call comes back refused, with no rows, while the outer scan finishes its four rows
    // and two IFO entries untouched.
    EXPECT_TRUE(inner.refused);
    EXPECT_TRUE(inner.rows.empty());
    EXPECT_FALSE(outer.refused);
    EXPECT_EQ(outer.rows.size(), 4u);
    EXPECT_EQ(catalogue.IfoList().size(), 2u);
}

}  // namespace
