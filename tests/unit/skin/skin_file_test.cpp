/*
 * Tests the skin-file reader, both on in-memory text through SkinFile::Parse and on real files in
 * a temporary directory through SkinFile::Load. A good parse is checked through Form lookups: each
 * form's size and look, and its objects in file order. A bad parse must return null and write an
 * error that names the source file and the faulty line, key or section. The last test checks that
 * picture names are gathered from all objects and resolved beside the skin file.
 */
#include "skin/skin_file.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

// Key names come in mixed case ("kind", "RECT"), and the test below expects them accepted. A
// six-digit Fill reads as opaque (0xff102030). The eight-digit HoverFill keeps its own alpha. A
// negative left edge is legal.
const char* const kMinimal =
    "# a comment\n"
    "[form.main]\n"
    "Size=200,100\n"
    "Fill=#102030\n"
    "[main.button]\n"
    "kind=ClickArea\n"
    "RECT=10,20,30,40\n"
    "HoverFill=#80ff0000\n"
    "Text=Go\n"
    "Align=center\n"
    "[main.label]\n"
    "Kind=Text\n"
    "Rect=-5,0,50,10\n"
    "Mouse=0\n";

// Every parse gets the same source name, so ExpectRejected can require "test.skn" in each error.
std::unique_ptr<SkinFile> ParseText(const QString& text, QString* error) {
    return SkinFile::Parse(text, QStringLiteral("test.skn"), error);
}

// Parsing must fail, and the message must say where.
void ExpectRejected(const QString& text, const QString& mention) {
    QString error;
    EXPECT_EQ(ParseText(text, &error), nullptr) << qPrintable(text);
    EXPECT_TRUE(error.contains(QStringLiteral("test.skn"))) << qPrintable(error);
    // Matched case-insensitively, so "colour" also matches a message that starts with "Colour".
    EXPECT_TRUE(error.contains(mention, Qt::CaseInsensitive))
        << qPrintable(error) << " should mention " << qPrintable(mention);
}

TEST(SkinFileTest, ReadsFormsAndObjectsInFileOrder) {
    QString error;
    auto skin = ParseText(kMinimal, &error);
    ASSERT_NE(skin, nullptr) << qPrintable(error);
    const SkinFormSpec* form = skin->Form("main");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->size, QSize(200, 100));
    EXPECT_EQ(form->look.fill.argb, 0xff102030u);
    ASSERT_EQ(form->objects.size(), 2);
    const SkinObjectSpec& button = form->objects[0];
    EXPECT_EQ(button.name, "button");
    EXPECT_EQ(button.kind, SkinObjectKind::ClickArea);
    EXPECT_EQ(button.rect, QRect(10, 20, 30, 40));
    EXPECT_TRUE(button.hover.fill.set);
    EXPECT_EQ(button.hover.fill.argb, 0x80ff0000u);
    // HoverFill sets only the hover look, and the normal look's fill stays unset.
    EXPECT_FALSE(button.normal.fill.set);
    EXPECT_EQ(button.text, "Go");
    EXPECT_EQ(button.align, SkinAlign::Center);
    // There is no Mouse key for the button, so taking the mouse is the default.
    EXPECT_TRUE(button.mouse);
    EXPECT_EQ(form->objects[1].rect, QRect(-5, 0, 50, 10));
    EXPECT_FALSE(form->objects[1].mouse);
    // Form names are exact.
    EXPECT_EQ(skin->Form("Main"), nullptr);
}

TEST(SkinFileTest, ObjectsMayPrecedeTheirFormSection) {
    QString error;
    // The object section comes before its form section, so owners must be resolved only after the
    // whole text is read.
    auto skin = ParseText("[a.x]\nKind=Rectangle\nRect=0,0,1,1\n[form.a]\nSize=5,5\n", &error);
    ASSERT_NE(skin, nullptr) << qPrintable(error);
    EXPECT_EQ(skin->Form("a")->objects.size(), 1);
}

TEST(SkinFileTest, RejectsGarbageValuesNamingTheLine) {
    const QString head = "[form.f]\nSize=10,10\n[f.o]\n";
    ExpectRejected(head + "Kind=Rectangle\nRect=abc\n", "line 5");
    ExpectRejected(head + "Kind=Rectangle\nRect=1,2,3\n", "Rect");
    // A negative width is rejected, unlike the negative left edge that kMinimal accepts.
    ExpectRejected(head + "Kind=Rectangle\nRect=1,2,-3,4\n", "Rect");
    // The height does not fit in an int.
    ExpectRejected(head + "Kind=Rectangle\nRect=1,2,3,99999999999\n", "Rect");
    ExpectRejected(head + "Kind=Blob\nRect=1,2,3,4\n", "Kind");
    ExpectRejected(head + "Kind=Text\nRect=1,2,3,4\nFill=#12345\n", "colour");
    ExpectRejected(head + "Kind=Text\nRect=1,2,3,4\nFill=#gggggg\n", "colour");
    ExpectRejected(head + "Kind=Text\nRect=1,2,3,4\nFontSize=100000\n", "FontSize");
    ExpectRejected(head + "Kind=Text\nRect=1,2,3,4\nVisible=maybe\n", "Visible");
    ExpectRejected(head + "Kind=Text\nRect=1,2,3,4\nAlign=middle\n", "align");
    ExpectRejected(head + "Kind=Text\nRect=1,2,3,4\nRcet=1,2,3,4\n", "unknown key");
    // Repeating any key inside one section is an error, even with an identical value.
    ExpectRejected(head + "Kind=Text\nRect=1,2,3,4\nRect=1,2,3,4\n", "twice");
    ExpectRejected("[form.f]\nSize=0,10\n", "Size");
    ExpectRejected("[form.f]\nSize=ten,10\n", "Size");
    ExpectRejected("[form.f]\nSize=10,10\n[f.o\nKind=Text\n", "unclosed");
    // A key that comes before any section header.
    ExpectRejected("Size=10,10\n", "outside");
    ExpectRejected("[form.f]\nSize=10,10\njust words\n", "key=value");
}

TEST(SkinFileTest, RejectsMissingOrMisplacedSections) {
    ExpectRejected("", "no form");
    ExpectRejected("[form.f]\nFill=#ffffff\n", "no Size");
    ExpectRejected("[form.f]\nSize=10,10\n[f.o]\nRect=1,1,1,1\n", "no Kind");
    ExpectRejected("[form.f]\nSize=10,10\n[f.o]\nKind=Text\n", "no Rect");
    // "g.o" names a form that is never declared, and that gives the same "no form" error as an
    // empty file.
    ExpectRejected("[form.f]\nSize=10,10\n[g.o]\nKind=Text\nRect=0,0,1,1\n", "no form");
    ExpectRejected("[form.f]\nSize=10,10\n[nodot]\n", "form.object");
    ExpectRejected("[form.f]\nSize=10,10\n[form.f]\nSize=10,10\n", "twice");
    ExpectRejected(
        "[form.f]\nSize=10,10\n[f.o]\nKind=Text\nRect=0,0,1,1\n"
        "[f.o]\nKind=Text\nRect=0,0,1,1\n",
        "twice");
}

TEST(SkinFileTest, MissingFileIsNamedInTheError) {
    QTemporaryDir dir;
    const QString path = dir.filePath("nothing-here.skn");
    QString error;
    EXPECT_EQ(SkinFile::Load(path, &error), nullptr);
    // The error must carry the full path that was asked for.
    EXPECT_TRUE(error.contains(path)) << qPrintable(error);
}

TEST(SkinFileTest, PictureNamesAreListedOnceAndResolvedBesideTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("s.skn");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "[form.f]\nSize=10,10\n"
        "[f.a]\nKind=ClickArea\nRect=0,0,1,1\nImage=images\\a.bmp\nHoverImage=images/b.bmp\n"
        "[f.b]\nKind=ClickArea\nRect=0,0,1,1\nImage=images\\a.bmp\n");
    f.close();
    QString error;
    auto skin = SkinFile::Load(path, &error);
    ASSERT_NE(skin, nullptr) << qPrintable(error);
    // Each distinct name is listed once, in first-seen order, exactly as written with its slashes.
    EXPECT_EQ(skin->PictureNames(), QStringList({"images\\a.bmp", "images/b.bmp"}));
    // The lookup turns the backslash into a forward slash and resolves the name against the skin
    // file's directory.
    EXPECT_EQ(skin->PicturePath("images\\a.bmp"), dir.filePath("images/a.bmp"));
}

}  // namespace
