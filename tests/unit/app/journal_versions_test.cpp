// Journals of every version come back as the rows stood: the states written now whole, and an
// older program's journal, which kept the words the Status column showed, read into states.
#include <gtest/gtest.h>

#include <QFile>
#include <vector>

#include "sources/list_journal.h"

namespace {

using Phase = RowState::Phase;
using Gone = RowState::Gone;

QByteArray Fixture(const char* name) {
    QFile file(qEnvironmentVariable("VC_FIXTURE_SCRIPTS") + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(JournalVersions, AnOlderProgramsJournalComesBackAsItsRowsStood) {
    QString problem;
    const std::optional<ListJournal> journal =
        ParseJournal(Fixture("journal_version1.journal"), &problem);
    ASSERT_TRUE(journal) << problem.toStdString();
    ASSERT_EQ(journal->rows.size(), 7u);
    const std::vector<std::pair<Phase, Gone>> expected{
        {Phase::Finished, Gone::None},  {Phase::Failed, Gone::None},  {Phase::Stopped, Gone::None},
        {Phase::Waiting, Gone::None},  // caught at 47.31 %: converted again from the start
        {Phase::Skipped, Gone::Source}, {Phase::Skipped, Gone::Disc}, {Phase::Waiting, Gone::None}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const RowState& state = journal->rows[i].record.state;
        EXPECT_EQ(state.phase, expected[i].first) << "row " << i;
        EXPECT_EQ(state.gone, expected[i].second) << "row " << i;
    }
    // The rest of the row is as the old program kept it.
    EXPECT_EQ(journal->rows[0].record.outputFile, "/home/ann/Videos/out/holiday.mp4");
    EXPECT_TRUE(journal->rows[0].record.skipInRun);
    EXPECT_FALSE(journal->rows[2].checked);
    EXPECT_EQ(journal->rows[5].record.dvd.EndSecond, 95);
    EXPECT_EQ(journal->rows[5].record.dvd.IfoPath, "/media/dvd/VIDEO_TS/VTS_01_0.IFO");
}

TEST(JournalVersions, StatesWhyARowFailedAndAFilesCutComeBackWhole) {
    ListJournal journal;
    journal.edition = QStringLiteral("video-converter");
    const std::vector<RowState> states{
        RowState(),
        RowState::Finished(),
        RowState::Failed(QStringLiteral("Not enough space in /out: 3 MB free, about 61 MB needed")),
        RowState::Stopped(),
        RowState::Skipped(Gone::Unreadable),
        RowState::Skipped(Gone::Disc)};
    for (const RowState& state : states) {
        JournalRow row;
        row.caption = QStringLiteral("row");
        row.record.state = state;
        journal.rows.push_back(row);
    }
    // A file row's cut marks go with it.
    journal.rows[0].record.fileCut = {8, 15};
    const QByteArray bytes = FormatJournal(journal);
    // The journal's own words, not the window's: a new word on screen leaves journals readable.
    EXPECT_FALSE(bytes.contains("\"status\"")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("Finish")) << bytes.constData();
    const std::optional<ListJournal> back = ParseJournal(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->rows.size(), states.size());
    for (size_t i = 0; i < states.size(); ++i)
        EXPECT_TRUE(back->rows[i].record.state == states[i]) << "row " << i;
    EXPECT_EQ(back->rows[0].record.fileCut.begin, 8);
    EXPECT_EQ(back->rows[0].record.fileCut.end, 15);
    EXPECT_FALSE(back->rows[1].record.fileCut.Active());
}
