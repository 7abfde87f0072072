/*
 * Tests the fixed profile table: numbers 1 to 145 with filler numbers between them, profile names
 * and the output extension taken from each name, edition defaults, and the categories, panels,
 * cell kinds and image paths of the selector. ExpectedExtensions turns a list of profile numbers
 * per extension into one expected extension per number, using Span for inclusive ranges.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include "profiles/profile_table.h"

namespace {

// Inclusive at both ends; first greater than last gives an empty list.
QList<int> Span(int first, int last) {
    QList<int> out;
    for (int n = first; n <= last; ++n) {
        out << n;
    }
    return out;
}

// The extension every profile must give, written out per extension.
QMap<int, QString> ExpectedExtensions() {
    // Case matters here: ".MP4" and ".mp4" are separate keys.
    const QMap<QString, QList<int>> byExtension{
        {".asf", {1}},
        {".avi", QList<int>{2, 3, 72, 83, 84, 85, 89, 91} + Span(102, 108)},
        {".mp4", QList<int>{4, 5, 56, 57, 58, 62, 63, 64, 65, 73, 86, 87, 92, 93} + Span(27, 32) +
                     Span(34, 39) + Span(41, 44) + Span(46, 51) + Span(118, 122) +
                     QList<int>{133, 137, 142, 143, 144}},
        {".MP4", {53, 54, 55, 123}},
        {".rm", {6, 13}},
        {".wmv", {7, 14, 60, 61, 75, 76, 77, 78, 79, 81, 88, 97}},
        {".3gp", {8, 68, 70}},
        {".3g2", {9, 69}},
        {".mov", {10, 94}},
        {".flv", {11, 99}},
        {".swf", {12, 100}},
        {".aac", {15}},
        {".ac3", {16}},
        {".mp3", {17, 33, 40, 45, 59}},
        {".ogg", {18}},
        {".ra", {19}},
        {".wav", {20}},
        {".wma", {21, 80}},
        {".aiff", {22}},
        {".m4a", {23}},
        {".mp2", {24}},
        {".au", {25}},
        {".mpeg", {66, 115}},
        {".amr", {71}},
        {".ts", {95, 116}},
        {".mpg", {96, 110, 111, 112, 113}},
        {".vob", {114}},
        {".mkv", Span(125, 131) + QList<int>{134, 135, 139}},
        {".webm", {136, 138}},
        {".opus", {140}},
        {".flac", {141}},
    };
    QMap<int, QString> out;
    // A number listed under two extensions would keep only one, which the count of 132 below would
    // catch.
    for (auto it = byExtension.begin(); it != byExtension.end(); ++it) {
        for (int n : it.value()) {
            out[n] = it.key();
        }
    }
    return out;
}

TEST(ProfileTable, EveryNamedProfileGivesItsExtensionWithCaseKept) {
    const QMap<int, QString> expected = ExpectedExtensions();
    // 145 cells minus the 13 fillers leave 132 named numbers.
    ASSERT_EQ(expected.size(), 132);
    // NamedProfileNumbers must come in ascending order, as QMap keys do.
    EXPECT_EQ(NamedProfileNumbers(), expected.keys());
    for (int n : expected.keys()) {
        EXPECT_EQ(OutputExtensionOf(ProfileNameOf(n)), expected[n]) << n;
    }
}

TEST(ProfileTable, ExtensionRuleDropsOnlyTheLastCharacter) {
    // The extension runs from the first "*" and drops whatever single character ends the name, so
    // "]" works as well as ")".
    EXPECT_EQ(OutputExtensionOf("A(*.mp4)"), ".mp4");
    EXPECT_EQ(OutputExtensionOf("A(*.mp4]"), ".mp4");
    EXPECT_EQ(OutputExtensionOf("A(*.a) (*.b)"), ".a) (*.b");  // first "*" counts
    EXPECT_EQ(OutputExtensionOf("no star"), "");
    EXPECT_EQ(OutputExtensionOf(""), "");
    // With nothing between the "*" and the last character, the result is empty.
    EXPECT_EQ(OutputExtensionOf("*)"), "");
}

TEST(ProfileTable, FillersHaveNoNameAndDuplicatesAreDistinctNumbers) {
    for (int n : {26, 52, 67, 74, 82, 90, 98, 101, 109, 117, 124, 132, 145}) {
        EXPECT_TRUE(IsFillerNumber(n)) << n;
        EXPECT_TRUE(ProfileNameOf(n).isEmpty()) << n;
    }
    EXPECT_FALSE(IsFillerNumber(25));
    // 0 and 146 lie outside the table and have no name.
    EXPECT_TRUE(ProfileNameOf(0).isEmpty());
    EXPECT_TRUE(ProfileNameOf(146).isEmpty());
    // Some numbers share a name with another number.
    EXPECT_EQ(ProfileNameOf(8), ProfileNameOf(68));
    EXPECT_EQ(ProfileNameOf(7), ProfileNameOf(81));
    EXPECT_EQ(ProfileNameOf(95), ProfileNameOf(116));
    QSet<QString> distinct;
    for (int n : NamedProfileNumbers()) {
        distinct.insert(ProfileNameOf(n));
    }
    EXPECT_EQ(distinct.size(), 123);  // 7 and 14 repeat in 81, eight more names twice
}

TEST(ProfileTable, DeviceNamesUseTheMultiplicationSign) {
    const QString name = ProfileNameOf(27);
    // The literal is split so the hex escape ends before "240"; a hex escape would otherwise take
    // in the digits that follow.
    EXPECT_EQ(name, QString::fromUtf8("iPod(320\xC3\x97"
                                      "240)MPEG-4 Codec(*.mp4)"));
    EXPECT_FALSE(name.contains("320x240"));
    EXPECT_TRUE(ProfileNameOf(50).contains(QChar(0x00D7)));
}

TEST(ProfileTable, EditionDefaultsFollowTheMarkerOrder) {
    // A name holding several markers gets the profile of whichever marker is checked first;
    // "mp4-avi-converter" gets 102, an .avi profile.
    EXPECT_EQ(EditionDefaultProfile("ipod-iphone-converter"), 27);
    EXPECT_EQ(EditionDefaultProfile("iphone-video-converter"), 36);
    EXPECT_EQ(EditionDefaultProfile("mp4-avi-converter"), 102);
    EXPECT_EQ(EditionDefaultProfile("firmware-tool"), 6);  // "rm" inside a word
    EXPECT_EQ(EditionDefaultProfile("3gp-video-converter"), 69);
    EXPECT_EQ(EditionDefaultProfile("PSP-Video-Converter"), 53);
    EXPECT_EQ(EditionDefaultProfile("mp3-audio-converter"), 17);
    EXPECT_EQ(EditionDefaultProfile("gphone-video-converter"), 41);
    EXPECT_EQ(EditionDefaultProfile("dvd-video-converter"), 1);
    // The empty name gets 1, the same profile as "dvd-video-converter".
    EXPECT_EQ(EditionDefaultProfile(""), 1);
}

TEST(ProfileTable, CategoriesAndPanelsCoverEveryCellOnce) {
    QList<int> seen;
    // Sorting every panel's cells and comparing them with 1 to 145 catches both gaps and cells
    // listed twice.
    for (const ProfilePanel& panel : ProfilePanels()) {
        seen << panel.cells;
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, Span(1, 145));
    // Categories count from 1, and 0 is the answer for a number outside every category.
    EXPECT_EQ(CategoryOfProfile(1), 1);
    EXPECT_EQ(CategoryOfProfile(131), 1);
    EXPECT_EQ(CategoryOfProfile(26), 2);
    EXPECT_EQ(CategoryOfProfile(91), 12);
    EXPECT_EQ(CategoryOfProfile(100), 13);
    EXPECT_EQ(CategoryOfProfile(140), 14);
    EXPECT_EQ(CategoryOfProfile(0), 0);
    EXPECT_EQ(CategoryImageBase(1), "img_video1");
    EXPECT_EQ(CategorySelectorName(1), "img_gvideo1");
    EXPECT_EQ(CategoryCaption(8), "Xbox 360");
    // Category 15 does not exist, so its image base is empty.
    EXPECT_EQ(CategoryImageBase(15), "");
    EXPECT_EQ(PanelOfCell(127), "pl_mkv");
    EXPECT_EQ(FlyoutOpenerOf(124), 4);
    EXPECT_EQ(FlyoutOpenerOf(100), 0);
    // Cells 1 to 145 each have a kind, fillers split into clickable and hover-only ones, and 146
    // lies past the table and gets None.
    EXPECT_EQ(KindOfCell(3), CellKind::FlyoutOpener);
    EXPECT_EQ(KindOfCell(13), CellKind::Inert);
    EXPECT_EQ(KindOfCell(26), CellKind::ClickableFiller);
    EXPECT_EQ(KindOfCell(109), CellKind::HoverOnlyFiller);
    EXPECT_EQ(KindOfCell(145), CellKind::Inert);
    EXPECT_EQ(KindOfCell(146), CellKind::None);
}

TEST(ProfileTable, ImagePathsFollowNumbersAndCategories) {
    // The flag picks the move folder over general, and a number without a cell gives an empty
    // path.
    EXPECT_EQ(CellImagePath(132, false), "images/sub/general/132.bmp");
    EXPECT_EQ(CellImagePath(7, true), "images/sub/move/7.bmp");
    EXPECT_EQ(CellImagePath(146, false), "");
    EXPECT_EQ(SelectorImagePath(1, true), "images/main/move/img_video1.bmp");
    // Category icons use the bare category number; 0 and 15 give no path.
    EXPECT_EQ(CategoryIconPath(14), "images/main/14.bmp");
    EXPECT_EQ(CategoryIconPath(15), "");
    EXPECT_EQ(CategoryIconPath(0), "");
}

}  // namespace
