#include <gtest/gtest.h>

#include <QStringList>

#include "sources/dvd/dvd_lister.h"
#include "tests/unit/dvd/fake_ifo_reader.h"

namespace {

const char kPath[] = "/disc/VIDEO_TS/VTS_01_0.IFO";

class ListerTest : public ::testing::Test {
  protected:
    FakeTitleSet& Set() { return reader.files[kPath]; }

    std::vector<DvdRow> Titles(int firstRow = 0) {
        entry.IfoPath = kPath;
        return ListIfoTitles(reader, entry, firstRow);
    }
    std::vector<DvdRow> Chapters(int firstRow = 0) {
        entry.IfoPath = kPath;
        return ListIfoChapters(reader, entry, firstRow);
    }
    static QStringList Captions(const std::vector<DvdRow>& rows) {
        QStringList captions;
        for (const DvdRow& row : rows) {
            captions << row.Caption;
        }
        return captions;
    }

    FakeIfoReader reader;
    IfoEntry entry;
};

TEST_F(ListerTest, TitleRowCarriesRangeStreamsAndMediaFields) {
    Set().chains = {Chain({{100, 5000, 70}})};
    const auto rows = Titles();
    ASSERT_EQ(rows.size(), 1u);
    const DvdRow& row = rows[0];
    EXPECT_EQ(row.Caption, "Title_01");
    EXPECT_EQ(row.FrameSize, "720x576");
    EXPECT_EQ(row.VideoFormat, "MPEG-2 ");
    // The media record's format comes from the second stream's description.
    EXPECT_EQ(row.AudioFormat, "German ");
    EXPECT_EQ(row.Convert.AudioCode, "0x80");
    EXPECT_EQ(row.Convert.SubtitleCode, "0");
    EXPECT_EQ(row.Convert.BeginSector, 400);
    EXPECT_EQ(row.Convert.EndSector, 5000);
    EXPECT_EQ(row.Convert.Duration, 70);
    EXPECT_EQ(row.Convert.BeginSecond, 0);
    EXPECT_EQ(row.Convert.EndSecond, 70);
    EXPECT_EQ(row.Convert.IfoPath, kPath);
    EXPECT_EQ(row.Ref.BeginSector, 400);
    EXPECT_EQ(row.Ref.EndSector, 5000);
    EXPECT_EQ(row.Ref.EndSecond, 70);
    EXPECT_EQ(row.Ref.IsTitle, 1);

    EXPECT_EQ(entry.AudioCount, 2);
    EXPECT_EQ(entry.AudioDescs, QStringList({"English AC-3 2ch (0x80)", "German AC-3 6ch (0x81)"}));
    EXPECT_EQ(entry.SubPicCount, 1);
    EXPECT_EQ(entry.SubPicDescs, QStringList({"English (0x20)"}));
}

TEST_F(ListerTest, DroppedChainsLeaveNoGapInTitleNumbers) {
    Set().chains = {
        Chain({{0, 3000, 60}}),      FakeChain{0, {{3001, 9000, 0}}},  // 0 seconds
        Chain({{9001, 10200, 20}}),   // 899 sectors after the lead-in
        Chain({{10201, 11200, 20}}),  // 699 sectors
        FakeChain{40, {}},            // no cells at all
        Chain({{20000, 21300, 20}}),  // exactly 1000 after the lead-in
    };
    const auto rows = Titles(3);
    EXPECT_EQ(Captions(rows), QStringList({"Title_04", "Title_05"}));
    EXPECT_EQ(rows[1].Convert.BeginSector, 20300);
    EXPECT_EQ(entry.FirstRow, 3);
    EXPECT_EQ(entry.EndRow, 5);
}

TEST_F(ListerTest, TitleStartsAfterShortOpeningCells) {
    // Cells of 0 and 1 second are skipped; the range begins 300 sectors into
    // the first cell longer than a second and ends with the last cell.
    Set().chains = {Chain({{100, 500, 0}, {501, 900, 1}, {901, 4000, 2}, {4001, 8000, 30}})};
    const auto titles = Titles();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].Convert.BeginSector, 1201);
    EXPECT_EQ(titles[0].Convert.EndSector, 8000);

    // Chapter mode starts the same title at its first cell.
    const auto chapters = Chapters();
    ASSERT_FALSE(chapters.empty());
    EXPECT_EQ(chapters[0].Convert.BeginSector, 100);
}

TEST_F(ListerTest, OnlyTheFirst101CellsCanStartATitle) {
    std::vector<FakeCell> cells;
    for (int i = 0; i < 101; ++i) {
        cells.push_back({50 + i * 10, 59 + i * 10, 1});
    }
    cells.push_back({5000, 9000, 50});  // cell 102: long, but not looked at
    Set().chains = {Chain(cells)};
    auto rows = Titles();
    ASSERT_EQ(rows.size(), 1u);
    // Without a long cell the title starts with its first cell.
    EXPECT_EQ(rows[0].Convert.BeginSector, 50);
    EXPECT_EQ(rows[0].Convert.EndSector, 9000);

    // One cell earlier it is found.
    Set().chains[0].cells[100] = {1000, 1009, 2};
    rows = Titles();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Convert.BeginSector, 1300);
}

TEST_F(ListerTest, ShortTitleAfterOthersIsMeasuredFromItsOwnStart) {
    // Only one-second cells: the range must not reach back to the title set's
    // first sector, which would make a short title look long.
    Set().chains = {Chain({{0, 6000, 60}}), Chain({{6001, 6400, 1}, {6401, 6800, 1}})};
    const auto rows = Titles();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Convert.EndSector, 6000);
}

TEST_F(ListerTest, StreamlessTitleSetAndSingleStream) {
    Set().audio.clear();
    Set().subpictures.clear();
    Set().chains = {Chain({{0, 3000, 10}})};
    auto rows = Titles();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Convert.AudioCode, "0");
    EXPECT_EQ(rows[0].AudioFormat, "");
    EXPECT_EQ(entry.AudioCount, 0);
    EXPECT_EQ(entry.SubPicCount, 0);

    Set().audio = {"French MPEG-1 2ch (0xC0)"};
    rows = Titles();
    EXPECT_EQ(rows[0].Convert.AudioCode, "0xC0");
    EXPECT_EQ(rows[0].AudioFormat, "French ");
}

TEST_F(ListerTest, UnreadableFileGivesNothingAndEveryHandleIsClosed) {
    entry.IfoPath = "/disc/VIDEO_TS/VTS_09_0.IFO";
    EXPECT_TRUE(ListIfoTitles(reader, entry, 4).empty());
    EXPECT_EQ(entry.FirstRow, 4);
    EXPECT_EQ(entry.EndRow, 4);

    Set().chains = {Chain({{0, 3000, 10}})};
    Titles();
    Chapters();
    EXPECT_EQ(reader.opened.size(), 3u);
    EXPECT_EQ(reader.openHandles, 0);
}

TEST_F(ListerTest, DamagedCountsAndSectorsAreContained) {
    // Sector numbers above 2^31 arrive as negative 32-bit values and make no
    // row; ranges near the top of the 32-bit space work without overflow.
    Set().chains = {Chain({{-5000, -10, 30}}), Chain({{2147483000, -1, 30}}),
                    Chain({{2147482000, 2147483647, 30}}), Chain({{0, 3000, 10}})};
    auto rows = Titles();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Convert.BeginSector, 2147482300);
    EXPECT_EQ(rows[0].Convert.EndSector, 2147483647);
    EXPECT_EQ(rows[1].Convert.EndSector, 3000);

    rows = Chapters();
    EXPECT_EQ(Captions(rows),
              QStringList({"Title_01", "  Chapter_01", "Title_03", "  Chapter_01"}));
    EXPECT_EQ(rows[0].Convert.BeginSector, 2147482000);
}

TEST_F(ListerTest, ChapterRowsFollowTheirTitle) {
    Set().chains = {
        Chain({{0, 1500, 10}, {1501, 3600, 20}, {3601, 5000, 15}}),
        Chain({{6000, 9000, 40}}),
    };
    const auto rows = Chapters(0);
    EXPECT_EQ(Captions(rows), QStringList({"Title_01", "  Chapter_01", "  Chapter_02",
                                           "  Chapter_03", "Title_05", "  Chapter_01"}));
    const DvdRow& second = rows[2];
    EXPECT_EQ(second.Convert.BeginSector, 1501);
    EXPECT_EQ(second.Convert.EndSector, 3600);
    EXPECT_EQ(second.Convert.Duration, 20);
    EXPECT_EQ(second.Convert.BeginSecond, 10);
    EXPECT_EQ(second.Convert.EndSecond, 30);
    EXPECT_EQ(second.Ref.BeginSecond, 10);
    EXPECT_EQ(second.Ref.EndSecond, 30);
    EXPECT_EQ(second.Ref.IsTitle, 0);
    EXPECT_EQ(second.Convert.AudioCode, "0x80");
    EXPECT_EQ(second.FrameSize, "720x576");
    // Chapter mode leaves the formats of the media record alone.
    EXPECT_EQ(rows[0].VideoFormat, "");
    EXPECT_EQ(rows[0].AudioFormat, "");
    EXPECT_EQ(rows[0].Convert.Duration, 45);
    EXPECT_EQ(entry.EndRow, 6);
}

TEST_F(ListerTest, DroppedCellsStillCountTowardsLaterChapterOffsets) {
    Set().chains = {Chain({
        {0, 2000, 0},      // 0 seconds: dropped
        {2001, 2600, 7},   // 599 sectors: dropped
        {2601, 6000, 12},  // Chapter_03 at 7 s
        {6001, 9000, 5},   // Chapter_04 at 19 s
    })};
    const auto rows = Chapters();
    EXPECT_EQ(Captions(rows), QStringList({"Title_01", "  Chapter_03", "  Chapter_04"}));
    EXPECT_EQ(rows[1].Convert.BeginSecond, 7);
    EXPECT_EQ(rows[2].Convert.BeginSecond, 19);
    EXPECT_EQ(rows[2].Convert.EndSecond, 24);
}

TEST_F(ListerTest, DroppedTitleHasNoChapters) {
    Set().chains = {Chain({{0, 400, 5}, {401, 900, 5}}), Chain({{1000, 2500, 10}})};
    const auto rows = Chapters();
    EXPECT_EQ(Captions(rows), QStringList({"Title_01", "  Chapter_01"}));
    EXPECT_EQ(rows[0].Convert.BeginSector, 1000);
}

}  // namespace
