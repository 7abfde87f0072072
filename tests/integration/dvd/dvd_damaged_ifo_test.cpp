#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "tests/integration/dvd/dvd_fixture.h"

namespace {

// Damaged copies of title set 1's IFO, read without its backup (libdvdread
// would otherwise fall back to the intact VTS_01_0.BUP).
class DamagedIfoTest : public DvdFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DvdFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        QFile original(Ifo(1));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        intact = original.readAll();
        path = dir.path() + "/VTS_01_0.IFO";
    }

    // The helpers' ASSERTs only leave the helper: call them through
    // ASSERT_NO_FATAL_FAILURE so that a failure also ends the test.
    void Write(const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static void PutBigEndian(QByteArray& bytes, qsizetype at, quint64 value, int size) {
        ASSERT_LE(at + size, bytes.size());
        for (int i = size - 1; i >= 0; --i, value >>= 8) {
            bytes[at + i] = static_cast<char>(value & 0xff);
        }
    }

    // Lists the file both ways, in bounded time, and checks that whatever
    // comes out is a sound row. Returns the number of title rows.
    int ListCleanly() {
        QElapsedTimer timer;
        timer.start();
        IfoEntry entry;
        entry.IfoPath = path;
        const auto titles = ListIfoTitles(Library(), entry, 0);
        const auto chapters = ListIfoChapters(Library(), entry, 0);
        EXPECT_LT(timer.elapsed(), 5000);
        for (const auto* rows : {&titles, &chapters}) {
            for (const DvdRow& row : *rows) {
                EXPECT_GE(row.Convert.BeginSector, 0);
                EXPECT_GE(qint64{row.Convert.EndSector} - row.Convert.BeginSector, 1000);
                EXPECT_GE(row.Convert.Duration, 1);
                EXPECT_EQ(row.Convert.EndSecond - row.Convert.BeginSecond, row.Convert.Duration);
                EXPECT_LE(row.Convert.AudioCode.size(), 4);
            }
        }
        EXPECT_LE(entry.AudioCount, 8);
        EXPECT_LE(entry.SubPicCount, 32);
        return static_cast<int>(titles.size());
    }

    QTemporaryDir dir;
    QByteArray intact;
    QString path;
};

// Byte positions in a title-set IFO.
constexpr int kPgcitSector = 0xCC;
constexpr int kAudioCount = 0x203;
constexpr int kSubpictureCount = 0x255;

TEST_F(DamagedIfoTest, IntactCopyListsLikeTheOriginal) {
    ASSERT_NO_FATAL_FAILURE(Write(intact));
    EXPECT_EQ(ListCleanly(), 2);
}

TEST_F(DamagedIfoTest, TruncatedFilesGiveNoRows) {
    for (int size : {0, 1, 12, 100, 511, 2047, 2048, 4096, 4100}) {
        SCOPED_TRACE(size);
        ASSERT_NO_FATAL_FAILURE(Write(intact.left(size)));
        EXPECT_EQ(ListCleanly(), 0);
    }
    // Cut inside the program chains: rows are either whole or missing.
    for (int size : {4200, 4600, 5000, 6000}) {
        SCOPED_TRACE(size);
        ASSERT_NO_FATAL_FAILURE(Write(intact.left(size)));
        ListCleanly();
    }
}

TEST_F(DamagedIfoTest, CountsAndOffsetsPointingOutsideTheFile) {
    QByteArray bytes = intact;
    ASSERT_NO_FATAL_FAILURE(PutBigEndian(bytes, kPgcitSector, 0x7fffffff, 4));
    ASSERT_NO_FATAL_FAILURE(Write(bytes));
    EXPECT_EQ(ListCleanly(), 0);

    const qsizetype pgcit =
        2048 * ((uchar(intact[kPgcitSector + 2]) << 8) | uchar(intact[kPgcitSector + 3]));
    struct Patch {
        qsizetype at;
        quint64 value;
        int size;
    };
    const quint32 firstPgc = (uchar(intact[pgcit + 12]) << 24) | (uchar(intact[pgcit + 13]) << 16) |
                             (uchar(intact[pgcit + 14]) << 8) | uchar(intact[pgcit + 15]);
    const qsizetype pgc = pgcit + firstPgc;
    const Patch patches[] = {
        {kAudioCount, 0xff, 1},       // 255 audio streams in a table of 8
        {kSubpictureCount, 0xff, 1},  // 255 subpictures in a table of 32
        {pgcit, 0xffff, 2},           // 65535 chains
        {pgcit + 12, 0xfffffff0, 4},  // first chain far beyond the end
        {pgc + 3, 0xff, 1},           // 255 cells
        {pgc + 0xE8, 0xffff, 2},      // cell table beyond the end
        {pgc + 0xE8, 0x0, 2},         // no cell table, cells counted
        {pgc + 2, 0xff, 1},           // more programs than cells
    };
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.at);
        bytes = intact;
        ASSERT_NO_FATAL_FAILURE(PutBigEndian(bytes, patch.at, patch.value, patch.size));
        ASSERT_NO_FATAL_FAILURE(Write(bytes));
        ListCleanly();
    }
}

TEST_F(DamagedIfoTest, ChainsSharingAnUnreadableStartByte) {
    // Two chains pointing at the same place beyond the end: libdvdread alone
    // leaves the first unread and then dereferences it for the second.
    QByteArray bytes = intact;
    const qsizetype pgcit =
        2048 * ((uchar(intact[kPgcitSector + 2]) << 8) | uchar(intact[kPgcitSector + 3]));
    ASSERT_NO_FATAL_FAILURE(PutBigEndian(bytes, pgcit + 8 + 4, 0x00fffff0, 4));
    ASSERT_NO_FATAL_FAILURE(PutBigEndian(bytes, pgcit + 16 + 4, 0x00fffff0, 4));
    ASSERT_NO_FATAL_FAILURE(Write(bytes));
    EXPECT_EQ(ListCleanly(), 0);
}

TEST_F(DamagedIfoTest, DamagedIfoIsReplacedByItsBackup) {
    ASSERT_NO_FATAL_FAILURE(Write(intact.left(3000)));
    ASSERT_TRUE(QFile::copy(VideoTs() + "/VTS_01_0.BUP", dir.path() + "/vts_01_0.bup"));
    EXPECT_EQ(ListCleanly(), 2);
}

TEST_F(DamagedIfoTest, RandomlyDamagedCopiesNeverBreakTheLister) {
    std::mt19937 random(20240607);
    for (int round = 0; round < 150; ++round) {
        QByteArray bytes = intact;
        std::uniform_int_distribution<int> where(0, bytes.size() - 1);
        const int flips = 1 + round % 40;
        for (int i = 0; i < flips; ++i) {
            bytes[where(random)] = static_cast<char>(random());
        }
        if (round % 5 == 0) {
            bytes.truncate(where(random));
        }
        ASSERT_NO_FATAL_FAILURE(Write(bytes));
        ListCleanly();
    }
}

TEST_F(DamagedIfoTest, MissingVobStillListsFromTheIfo) {
    // The IFO alone says where the titles are; reading them is the encoder's
    // part, which reports a missing VOB itself.
    ASSERT_NO_FATAL_FAILURE(Write(intact));
    EXPECT_FALSE(QFile::exists(dir.path() + "/VTS_01_1.VOB"));
    EXPECT_EQ(ListCleanly(), 2);
}

}  // namespace
