/*
 * Tests the profile option file reader. SplitOptionLine cuts a line into blank-separated tokens
 * under its own stop rules. ReadProfileBlock reads the four-line block of a numbered profile into
 * a ProfileBlock whose fields stay absent where the file runs out, and reports an error that names
 * a missing file. OptionFileTest writes each case into a fresh temporary directory.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "profiles/option_file.h"

namespace {

TEST(SplitOptionLine, TakesBlankSeparatedTokens) {
    EXPECT_EQ(SplitOptionLine("200 300 400 500 600"),
              QStringList({"200", "300", "400", "500", "600"}));
    EXPECT_EQ(SplitOptionLine("320x240(QVGA) 640x480"), QStringList({"320x240(QVGA)", "640x480"}));
}

TEST(SplitOptionLine, EmptyTokenEndsTheList) {
    // A leading blank makes the first token empty, and an empty token ends the list, so nothing
    // comes back.
    EXPECT_TRUE(SplitOptionLine(" 200 300").isEmpty());
    // The double blank gives an empty token after "200", which ends the list there.
    EXPECT_EQ(SplitOptionLine("200  300 400"), QStringList({"200"}));
    EXPECT_EQ(SplitOptionLine("200 300 "), QStringList({"200", "300"}));
    EXPECT_TRUE(SplitOptionLine("").isEmpty());
}

TEST(SplitOptionLine, OneCharacterTailIsDropped) {
    // A final token of one character is dropped, while one of two characters is kept.
    EXPECT_EQ(SplitOptionLine("200 300 4"), QStringList({"200", "300"}));
    EXPECT_EQ(SplitOptionLine("200 45"), QStringList({"200", "45"}));
    // A lone one-character token leaves an empty list.
    EXPECT_TRUE(SplitOptionLine("*").isEmpty());
}

class OptionFileTest : public ::testing::Test {
  protected:
    // Returns the path even if writing failed; the file is closed when f goes out of scope.
    QString Write(const QByteArray& content) {
        const QString path = dir_.filePath("profiles.pop");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(OptionFileTest, BlockNStartsAtLineFourNMinusFour) {
    const QString path = Write(
        "one\n1x1 2x2\n10 20\n -f a\r\n"
        "two\r\n3x3 4x4\r\n30 40\r\n -f b\r\n");
    ProfileBlock block;
    ASSERT_TRUE(ReadProfileBlock(path, 2, &block, nullptr));
    EXPECT_EQ(block.label.value_or("?"), "two");
    EXPECT_EQ(block.sizeLine.value_or("?"), "3x3 4x4");
    EXPECT_EQ(block.bitrateLine.value_or("?"), "30 40");
    EXPECT_EQ(block.encoderOptions.value_or("?"), " -f b");  // leading blank kept, CR gone
    ASSERT_TRUE(ReadProfileBlock(path, 1, &block, nullptr));
    EXPECT_EQ(block.encoderOptions.value_or("?"), " -f a");
}

TEST_F(OptionFileTest, ShortFileLeavesMissingLinesAbsent) {
    const QString path = Write("one\n1x1\n10 20\n -f a\ntwo\n3x3");
    ProfileBlock block;
    ASSERT_TRUE(ReadProfileBlock(path, 2, &block, nullptr));
    EXPECT_EQ(block.sizeLine.value_or("?"), "3x3");
    EXPECT_FALSE(block.bitrateLine.has_value());
    EXPECT_FALSE(block.encoderOptions.has_value());
    // Block 7 lies past the end of the file: the read still succeeds, with the label absent.
    ASSERT_TRUE(ReadProfileBlock(path, 7, &block, nullptr));
    EXPECT_FALSE(block.label.has_value());
}

TEST_F(OptionFileTest, MissingFileIsAnErrorNamingIt) {
    ProfileBlock block;
    QString error;
    const QString path = dir_.filePath("absent.pop");
    EXPECT_FALSE(ReadProfileBlock(path, 1, &block, &error));
    // The error text contains the path, so a message built from it can name the file.
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
}

}  // namespace
