/*
 * Tests edition records, encoded into fixed-size blocks of length-prefixed text fields, decoded
 * back, and looked up by key in a softinfo.dat file. Encoding cuts overlong text to each field's
 * capacity; decoding clamps a damaged length byte to that capacity. Lookup returns the first
 * record whose key matches exactly and case-sensitively, ignores a short final record, and reports
 * a match with an empty product address as not usable.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "editions/edition_info.h"

namespace {

// Web page and support addresses default to "w" and "s", so most tests name only the key and
// product.
EditionInfoRecord Record(const QString& key, const QString& product, const QString& web = "w",
                         const QString& support = "s") {
    return EditionInfoRecord{key, product, web, support};
}

// Always writes softinfo.dat, replacing what an earlier call wrote in the same folder.
QString WriteFile(const QTemporaryDir& dir, const QByteArray& data) {
    const QString path = dir.filePath("softinfo.dat");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return path;
}

}  // namespace

TEST(EditionInfo, RecordHasTheFixedLayout) {
    const QByteArray r =
        EncodeEditionRecord(Record("dvd-video-converter", "http://a", "http://b", "http://c"));
    // The offsets show the layout: a length byte at 0 and a key of up to 30 bytes, then a length
    // byte at 31 and 150 bytes of product text, so the next fields' text starts at 183 and 334,
    // 151 bytes apart.
    ASSERT_EQ(r.size(), kEditionInfoRecordSize);
    EXPECT_EQ(static_cast<unsigned char>(r[0]), 19);
    EXPECT_EQ(r.mid(1, 19), "dvd-video-converter");
    EXPECT_EQ(static_cast<unsigned char>(r[31]), 8);
    EXPECT_EQ(r.mid(32, 8), "http://a");
    EXPECT_EQ(r.mid(183, 8), "http://b");
    EXPECT_EQ(r.mid(334, 8), "http://c");
}

TEST(EditionInfo, OverlongTextsAreCutAndLengthBytesBeyondCapacityAreClamped) {
    // A 40-byte key is cut to 30 and a 200-byte product to 150.
    QByteArray r = EncodeEditionRecord(Record(QString(40, 'k'), QString(200, 'p')));
    EXPECT_EQ(static_cast<unsigned char>(r[0]), 30);
    EXPECT_EQ(static_cast<unsigned char>(r[31]), 150);
    // 255 exceeds the key's 30-byte capacity, so decoding must clamp it to 30 and still return one
    // record.
    r[0] = char(255);  // a damaged length byte must not read into the next field
    const QList<EditionInfoRecord> decoded = DecodeEditionRecords(r);
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_EQ(decoded[0].editionKey, QString(30, 'k'));
}

TEST(EditionInfo, LooksUpTheFirstExactRecord) {
    QTemporaryDir dir;
    // Two records share the key "dvd"; the lookup must return the first.
    const QByteArray data = EncodeEditionRecord(Record("ipod", "first")) +
                            EncodeEditionRecord(Record("dvd", "dvd-one", "w1", "s1")) +
                            EncodeEditionRecord(Record("dvd", "dvd-two", "w2", "s2"));
    const QString path = WriteFile(dir, data);
    const EditionAddresses a = LookUpEditionInfo(path, "dvd");
    EXPECT_TRUE(a.fileFound);
    EXPECT_TRUE(a.Usable());
    EXPECT_EQ(a.productAddress, "dvd-one");
    EXPECT_EQ(a.webPageAddress, "w1");
    EXPECT_EQ(a.supportAddress, "s1");
    // Keys compare case-sensitively.
    EXPECT_FALSE(LookUpEditionInfo(path, "DVD").Usable());
}

TEST(EditionInfo, MissingShortAndEmptyRecordsAreNotUsable) {
    QTemporaryDir dir;
    EXPECT_FALSE(LookUpEditionInfo(dir.filePath("none.dat"), "x").fileFound);

    // A short final record is ignored, the full one before it still counts.
    QByteArray data =
        EncodeEditionRecord(Record("a", "pa")) + EncodeEditionRecord(Record("b", "pb")).left(300);
    QString path = WriteFile(dir, data);
    EXPECT_TRUE(LookUpEditionInfo(path, "a").Usable());
    EXPECT_FALSE(LookUpEditionInfo(path, "b").Usable());

    // A matching record with an empty product address does not count.
    path = WriteFile(dir, EncodeEditionRecord(Record("c", "")));
    const EditionAddresses c = LookUpEditionInfo(path, "c");
    EXPECT_TRUE(c.fileFound);
    EXPECT_FALSE(c.Usable());

    // Seven bytes hold no full record, so nothing can match.
    path = WriteFile(dir, QByteArray("garbage"));
    EXPECT_FALSE(LookUpEditionInfo(path, "garbage").Usable());
}
