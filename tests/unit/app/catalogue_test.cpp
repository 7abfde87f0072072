/*
 * Tests MessageCatalogue, which reads a language.info file where line N, counted from 1, is
 * message N. Each test writes its own file into a fresh temporary folder through Write and checks
 * lookups: out-of-range numbers and missing files give empty text, a missing file also clears the
 * readable flag, overlong lines are cut to kMaxLength, and invalid UTF-8 does not shift later
 * lines.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/message_catalogue.h"

namespace {

// Writes data to language.info in dir and returns its path; a failed open is only a non-fatal
// expectation, so the path comes back either way.
QString Write(const QTemporaryDir& dir, const QByteArray& data) {
    const QString path = dir.filePath("language.info");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return path;
}

}  // namespace

TEST(MessageCatalogue, LineNIsMessageN) {
    QTemporaryDir dir;
    QByteArray data;
    // Lines end in CR LF; with 37 lines, 38, 0 and -3 are all out of range and must give empty
    // text.
    for (int i = 1; i <= 37; ++i)
        data += "message " + QByteArray::number(i) + "\r\n";
    const MessageCatalogue catalogue(Write(dir, data));
    EXPECT_EQ(catalogue.Line(1), "message 1");
    EXPECT_EQ(catalogue.Line(25), "message 25");
    EXPECT_EQ(catalogue.Line(37), "message 37");
    EXPECT_EQ(catalogue.Line(38), "");
    EXPECT_EQ(catalogue.Line(0), "");
    EXPECT_EQ(catalogue.Line(-3), "");
}

TEST(MessageCatalogue, EmptyLinesAndAMissingFinalBreak) {
    QTemporaryDir dir;
    const MessageCatalogue catalogue(Write(dir, "one\n\nthree"));
    EXPECT_EQ(catalogue.Line(2), "");
    EXPECT_EQ(catalogue.Line(3), "three");
    EXPECT_EQ(catalogue.Line(4), "");
}

TEST(MessageCatalogue, MissingFileIsReported) {
    QTemporaryDir dir;
    const MessageCatalogue catalogue(dir.filePath("language.info"));
    bool readable = true;
    EXPECT_EQ(catalogue.Line(3, &readable), "");
    EXPECT_FALSE(readable);
}

TEST(MessageCatalogue, LongLinesAreCutAndBadBytesDoNotBreakLookups) {
    QTemporaryDir dir;
    QByteArray data = QByteArray(5 * 1024 * 1024, 'a') + "\n";  // one huge line
    data += QByteArray("caf\xc3\xa9 \xff\xfe broken\n");
    data += "after\n";
    const MessageCatalogue catalogue(Write(dir, data));
    EXPECT_EQ(catalogue.Line(1).size(), MessageCatalogue::kMaxLength);
    EXPECT_TRUE(catalogue.Line(2).startsWith(QString::fromUtf8("caf\xc3\xa9 ")));
    EXPECT_EQ(catalogue.Line(3), "after");
}
