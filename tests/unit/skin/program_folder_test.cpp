// Checks the program folder the build assembled (VC_DIST_DIR): every picture
// the program loads is there at the size its control expects, the skin holds
// every object the program binds, and the layout keeps controls apart.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>

#include "editions/edition_info.h"
#include "profiles/profile_table.h"
#include "settings/ini_file.h"
#include "skin/skin_file.h"
#include "skin/skin_surface.h"

namespace {

// The main window size: the skin's main form must match it, and every layout rectangle must fit
// inside it.
const QSize kWindow(781, 558);

// An unset variable gives an empty string, which SetUp turns into a skip.
QString Dist() {
    return qEnvironmentVariable("VC_DIST_DIR");
}

QString DistPath(const QString& relative) {
    return QDir(Dist()).filePath(relative);
}

QImage Load(const QString& relative) {
    return QImage(DistPath(relative));
}

// How many pixels differ between two pictures of one size.
int DifferentPixels(const QImage& a, const QImage& b) {
    // Pictures of different sizes count as differing in every pixel of a, so a 20x10 against
    // anything of another size gives 200.
    if (a.size() != b.size())
        return a.width() * a.height();
    // Pixels are compared as whole QRgb values, so any change in a channel counts.
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    }
    return n;
}

class ProgramFolderTest : public ::testing::Test {
  protected:
    // Without VC_DIST_DIR every test here is skipped; with it set, a missing skn.skn fails
    // instead.
    void SetUp() override {
        if (Dist().isEmpty())
            GTEST_SKIP() << "VC_DIST_DIR is not set";
        ASSERT_TRUE(QFileInfo::exists(DistPath("skn.skn"))) << "build the program folder first";
    }
};

// Each name has three bitmaps in images/: the name itself, the name plus "on" for hover, and the
// name plus "D" for disabled; Skin.ini has a section of the same name giving its placement.
const QStringList kImageButtons = {"bt_dvdopen", "bt_ifo",      "bt_remove",      "bt_clear",
                                   "bt_chapte",  "bt_set",      "bt_back",        "bt_play",
                                   "bt_next",    "bt_playstop", "bt_cut",         "bt_images",
                                   "bt_start",   "bt_pause",    "Bt_Convertstop", "bt_web"};

// For an 80x24 button, for example, the hover picture must differ in more than 96 of its 1920
// pixels and the disabled one in more than 38.
TEST_F(ProgramFolderTest, ImageButtonsHaveThreeDistinctLooksAtTheirLayoutSize) {
    const IniFile layout(DistPath("Skin.ini"));
    for (const QString& name : kImageButtons) {
        const QImage normal = Load("images/" + name + ".bmp");
        const QImage hover = Load("images/" + name + "on.bmp");
        const QImage disabled = Load("images/" + name + "D.bmp");
        ASSERT_FALSE(normal.isNull()) << qPrintable(name);
        ASSERT_FALSE(hover.isNull()) << qPrintable(name);
        ASSERT_FALSE(disabled.isNull()) << qPrintable(name);
        EXPECT_EQ(hover.size(), normal.size()) << qPrintable(name);
        EXPECT_EQ(disabled.size(), normal.size()) << qPrintable(name);
        // A look that changes a handful of pixels is not a visible change.
        const int area = normal.width() * normal.height();
        EXPECT_GT(DifferentPixels(normal, hover), area / 20) << qPrintable(name);
        EXPECT_GT(DifferentPixels(normal, disabled), area / 50) << qPrintable(name);
        // bt_set is left out of the size check against Skin.ini and, below, out of the overlap
        // check.
        if (name != "bt_set") {
            // A picture of another size than its button would be stretched.
            EXPECT_EQ(normal.size(), QSize(layout.ReadInteger(name, "Width", 0),
                                           layout.ReadInteger(name, "Height", 0)))
                << qPrintable(name);
        }
    }
}

// Category pictures are 153 wide, 27 high for the first category and 25 for the rest, and the lit
// picture must differ in more than 153*25/4 = 956 pixels.
TEST_F(ProgramFolderTest, CategorySelectorsAndIconsExist) {
    for (int c = 1; c <= kCategoryCount; ++c) {
        const QString base = CategoryImageBase(c);
        const QImage normal = Load("images/main/general/" + base + ".bmp");
        const QImage lit = Load("images/main/move/" + base + ".bmp");
        const QSize expected(153, c == 1 ? 27 : 25);
        EXPECT_EQ(normal.size(), expected) << qPrintable(base);
        EXPECT_EQ(lit.size(), expected) << qPrintable(base);
        EXPECT_GT(DifferentPixels(normal, lit), 153 * 25 / 4) << qPrintable(base);
    }
    for (int c = 1; c <= 14; ++c)
        EXPECT_EQ(Load(QStringLiteral("images/main/%1.bmp").arg(c)).size(), QSize(16, 16)) << c;
    // The footer's 6 and a first selector of 27 plus thirteen of 25 add up to the 358 of the panel
    // background.
    EXPECT_EQ(Load("images/main/footer.bmp").size(), QSize(153, 6));
    EXPECT_EQ(Load("images/main/back.bmp").size(), QSize(311, 358));
    // The selector column is exactly as high as a panel.
    EXPECT_EQ(27 + 13 * 25 + 6, 358);
}

// Stacks each panel's cells and checks that they fill it, and that every cell number appears in
// some panel.
TEST_F(ProgramFolderTest, ProfileCellsStackToFillTheirPanels) {
    QSet<int> seen;
    for (const ProfilePanel& panel : ProfilePanels()) {
        // Paged panels give up 17 pixels at the bottom to the page strip, so their cells must sum
        // to 341 instead of 358.
        const bool paged = panel.name == "pl_video1" || panel.name == "pl_video2" ||
                           panel.name == "pl_audio1" || panel.name == "pl_audio2" ||
                           panel.name == "pl_modern1" || panel.name == "pl_modern2";
        // A panel with an opener is 311 wide, and every other panel is 310.
        const int width = panel.opener != 0 ? 311 : 310;
        // pl_hd's cells start one pixel down, so they must sum to one less than the other panels'
        // cells.
        int height = panel.name == "pl_hd" ? 1 : 0;
        for (int i = 0; i < panel.cells.size(); ++i) {
            const int n = panel.cells[i];
            seen.insert(n);
            const QImage normal = Load(QStringLiteral("images/sub/general/%1.bmp").arg(n));
            const QImage lit = Load(QStringLiteral("images/sub/move/%1.bmp").arg(n));
            ASSERT_FALSE(normal.isNull()) << n;
            ASSERT_EQ(lit.size(), normal.size()) << n;
            EXPECT_EQ(normal.width(), width) << n;
            // The first cell is 53 high and the following ones 48, except the last, which may take
            // any height that makes the total come out: after 53 and five cells of 48, that is 65
            // in an unpaged panel.
            const int designed = i == 0 ? 53 : 48;
            if (i < panel.cells.size() - 1) {
                EXPECT_EQ(normal.height(), designed) << n;
            }
            const CellKind kind = KindOfCell(n);
            // Only profile cells and flyout openers need a visible lit look: more than 310*48/3 =
            // 4960 changed pixels.
            if (kind == CellKind::Profile || kind == CellKind::FlyoutOpener) {
                EXPECT_GT(DifferentPixels(normal, lit), 310 * 48 / 3) << n;
            }
            height += normal.height();
        }
        EXPECT_EQ(height, paged ? 358 - 17 : 358) << qPrintable(panel.name);
    }
    // The set holds distinct numbers, so this asks for exactly kLastCell different cells across
    // all panels.
    EXPECT_EQ(seen.size(), kLastCell);
    // Cells whose heights are fixed independently of the 53 and 48 pattern.
    const struct {
        int cell;
        int height;
    } tall[] = {{26, 144}, {45, 161}, {101, 257}, {124, 65}, {109, 17}, {98, 16}};
    for (const auto& t : tall)
        EXPECT_EQ(Load(QStringLiteral("images/sub/general/%1.bmp").arg(t.cell)).height(), t.height)
            << t.cell;
    // The six page strips are 240x17, and the six switch images beside them are 71x17.
    for (const char* page : {"video1", "video2", "audio1", "audio2", "modern1", "modern2"})
        EXPECT_EQ(Load(QStringLiteral("images/sub/strip_%1.bmp").arg(page)).size(), QSize(240, 17));
    for (const char* sw : {"Image94", "Image93", "Image2", "Image5", "Image95", "Image96"})
        EXPECT_EQ(Load(QStringLiteral("images/sub/%1.bmp").arg(sw)).size(), QSize(71, 17));
}

// Reads editions.txt from the source tree, skipping blank lines and lines starting with "#" and
// splitting the rest on "|"; lines with fewer than four fields are dropped, and an unreadable file
// gives an empty list, which the size check below then fails.
QList<EditionInfoRecord> EditionTable() {
    QList<EditionInfoRecord> editions;
    QFile f(QStringLiteral(VC_SOURCE_DATA "/editions.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return editions;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList p = line.split('|');
        if (p.size() >= 4)
            editions.append({p[0], p[1], p[2], p[3]});
    }
    return editions;
}

// softinfo.dat must hold exactly one fixed-size record per listed edition, and every key must have
// a name picture and a record whose addresses match the table.
TEST_F(ProgramFolderTest, EveryEditionHasItsNamePictureAndItsAddresses) {
    const QList<EditionInfoRecord> editions = EditionTable();
    ASSERT_GE(editions.size(), 12);
    QFile softinfo(DistPath("softinfo.dat"));
    ASSERT_TRUE(softinfo.open(QIODevice::ReadOnly));
    EXPECT_EQ(softinfo.size(), editions.size() * kEditionInfoRecordSize);
    QSet<QString> names;
    for (const EditionInfoRecord& e : editions) {
        const QImage name = Load("images/main/" + e.editionKey + ".bmp");
        EXPECT_FALSE(name.isNull()) << qPrintable(e.editionKey);
        // The name picture has to fit a 32-high title band with room to spare.
        EXPECT_LE(name.height(), 30) << "the title band is 32 high";
        const EditionAddresses found = LookUpEditionInfo(DistPath("softinfo.dat"), e.editionKey);
        EXPECT_TRUE(found.Usable()) << qPrintable(e.editionKey);
        EXPECT_EQ(found.webPageAddress, e.webPageAddress);
        EXPECT_EQ(found.supportAddress, e.supportAddress);
        names.insert(e.editionKey);
    }
    // A set smaller than the list means some key appears twice.
    EXPECT_EQ(names.size(), editions.size()) << "an edition is listed twice";
}

// Every object the program binds must exist in its form with the expected kind and lie inside the
// form; the main form "popquenvo" must also be exactly the window size.
TEST_F(ProgramFolderTest, SkinHoldsEveryObjectTheProgramAddresses) {
    QString error;
    auto skin = SkinFile::Load(DistPath("skn.skn"), &error);
    ASSERT_NE(skin, nullptr) << qPrintable(error);
    const SkinFormSpec* main = skin->Form("popquenvo");
    const SkinFormSpec* cutter = skin->Form("cutter");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(cutter, nullptr);
    EXPECT_EQ(main->size, kWindow);

    // A linear search that returns the first object with that name, as a pointer into
    // form->objects, which stays valid while skin is alive.
    auto find = [](const SkinFormSpec* form, const QString& name) -> const SkinObjectSpec* {
        for (const SkinObjectSpec& o : form->objects) {
            if (o.name == name)
                return &o;
        }
        return nullptr;
    };
    using K = SkinObjectKind;
    const struct {
        const SkinFormSpec* form;
        QStringList names;
        K kind;
    } wanted[] = {
        {main,
         {"file",      "dvdfile",       "settings",  "purchase",   "register", "help",
          "mainclose", "mainmin",       "openfiles", "openfolder", "dvdopen",  "ifoopen",
          "remove",    "clear",         "chapter",   "profiles",   "browse",   "open",
          "converter", "stopconverter", "play",      "pause",      "stopplay", "cutter"},
         K::ClickArea},
        {main, {"profilestext", "play_time", "alltime", "hint"}, K::Text},
        {main, {"play_bar"}, K::Slider},
        {main, {"playpos", "convertpos"}, K::Progress},
        {main, {"di"}, K::Rectangle},
        {cutter,
         {"cutclose", "play", "stop", "pause", "begin", "end", "hou", "qian"},
         K::ClickArea},
        {cutter, {"cut_begin_time", "cut_end_time", "cut_play_time"}, K::Text},
        {cutter, {"cut_play_bar"}, K::Slider},
        {cutter, {"cutplaypos"}, K::Progress},
    };
    for (const auto& w : wanted) {
        for (const QString& name : w.names) {
            const SkinObjectSpec* o = find(w.form, name);
            ASSERT_NE(o, nullptr) << qPrintable(w.form->name + "." + name);
            EXPECT_EQ(o->kind, w.kind) << qPrintable(name);
            EXPECT_TRUE(QRect(QPoint(0, 0), w.form->size).contains(o->rect))
                << qPrintable(name) << " lies outside its form";
        }
    }
    // Hover texts name these; any kind will do, but they must exist.
    for (const char* name :
         {"video_size", "video_quality", "audio_quality", "channels", "audio", "subtitle", "hint1"})
        EXPECT_NE(find(main, name), nullptr) << name;
    // Progress bars are as wide as the program's full scale.
    EXPECT_EQ(find(main, "playpos")->rect.width(), 201);
    EXPECT_EQ(find(main, "convertpos")->rect.width(), 559);
    EXPECT_EQ(find(cutter, "cutplaypos")->rect.width(), 509);
    // Bound objects must take the pointer or be pure display: the bars must be reachable.
    EXPECT_TRUE(find(main, "play_bar")->mouse);
    EXPECT_TRUE(find(cutter, "cut_play_bar")->mouse);
}

// Applies every form of the skin to a SkinSurface, then checks that each non-empty picture of each
// object has exactly the object's rectangle size.
TEST_F(ProgramFolderTest, SkinPicturesLoadAtTheSizeOfTheirObjects) {
    SkinSurface surface;
    QString error;
    ASSERT_TRUE(surface.LoadSkinFile(DistPath("skn.skn"), &error)) << qPrintable(error);
    // A second SkinFile is loaded only to list the forms and their objects for the size checks.
    auto skin = SkinFile::Load(DistPath("skn.skn"), &error);
    for (const SkinFormSpec& form : skin->Forms()) {
        ASSERT_TRUE(surface.ApplyForm(form.name, &error)) << qPrintable(error);
        for (const SkinObjectSpec& o : form.objects) {
            for (const QString& picture : {o.image, o.hoverImage, o.downImage, o.disabledImage}) {
                if (picture.isEmpty())
                    continue;
                EXPECT_EQ(QImage(skin->PicturePath(picture)).size(), o.rect.size())
                    << qPrintable(picture);
            }
        }
    }
}

// Collects the rectangles of the image buttons except bt_set, the six combo boxes, the output
// field, the list and the player panel, and checks that each is non-empty, inside the window and
// clear of every other.
TEST_F(ProgramFolderTest, LayoutPlacesControlsInsideTheWindowWithoutOverlap) {
    const IniFile layout(DistPath("Skin.ini"));
    struct Placed {
        QString name;
        QRect rect;
    };
    QList<Placed> placed;
    for (const QString& name : kImageButtons) {
        if (name == "bt_set")
            continue;
        // A missing Left or Top reads as -1 and puts the rectangle outside the window, while a
        // missing Width or Height reads as 0 and makes it empty, so either way the checks below
        // fail.
        placed.append(
            {name,
             QRect(layout.ReadInteger(name, "Left", -1), layout.ReadInteger(name, "Top", -1),
                   layout.ReadInteger(name, "Width", 0), layout.ReadInteger(name, "Height", 0))});
    }
    for (const char* combo : {"cb_audio", "cb_subtitle", "cb_size", "cb_videobitrate",
                              "cb_audiobitrate", "cb_channel"}) {
        // Combo box heights are not read from the layout; 22 is assumed for each.
        placed.append({combo, QRect(layout.ReadInteger(combo, "Left", -1),
                                    layout.ReadInteger(combo, "Top", -1),
                                    layout.ReadInteger(combo, "Width", 0), 22)});
    }
    placed.append({"ed_output", QRect(layout.ReadInteger("ed_output", "Left", -1),
                                      layout.ReadInteger("ed_output", "Top", -1),
                                      layout.ReadInteger("ed_output", "Width", 0),
                                      layout.ReadInteger("ed_output", "Height", 0))});
    placed.append(
        {"lv", QRect(layout.ReadInteger("lv", "Left", -1), layout.ReadInteger("lv", "Top", -1),
                     layout.ReadInteger("lv", "Width", 0), layout.ReadInteger("lv", "height", 0))});
    placed.append({"pl_play", QRect(layout.ReadInteger("pl_play", "Left", -1),
                                    layout.ReadInteger("pl_play", "Top", -1),
                                    layout.ReadInteger("pl_play", "Width", 0),
                                    layout.ReadInteger("pl_play", "Height", 0))});
    const QRect window(QPoint(0, 0), kWindow);
    // Each pair is compared once, so one overlap gives a single failure naming both controls.
    for (int i = 0; i < placed.size(); ++i) {
        EXPECT_FALSE(placed[i].rect.isEmpty()) << qPrintable(placed[i].name);
        EXPECT_TRUE(window.contains(placed[i].rect)) << qPrintable(placed[i].name);
        for (int j = i + 1; j < placed.size(); ++j) {
            EXPECT_FALSE(placed[i].rect.intersects(placed[j].rect))
                << qPrintable(placed[i].name) << " overlaps " << qPrintable(placed[j].name);
        }
    }
    // The chooser and a flyout beside its first page stay inside the window.
    const int panelLeft = layout.ReadInteger("pl_main", "plleft", 0);
    const int top = layout.ReadInteger("pltop", "pltop", 0);
    // The chooser's left edge plus the flyout offset plus a 311-wide panel must not pass the 781
    // width.
    EXPECT_LE(panelLeft + layout.ReadInteger("Leftmoveint", "Leftmoveint", 0) + 311,
              kWindow.width());
    EXPECT_LE(top + 358, kWindow.height());
    // The chooser panel starts where the 153-wide selector column that begins at pl_main's Left
    // ends.
    EXPECT_EQ(layout.ReadInteger("pl_main", "Left", 0) + 153, panelLeft);
}

}  // namespace
