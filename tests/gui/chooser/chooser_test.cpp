/*
 * Tests the profile chooser that opens over the main window: a selector column of categories,
 * panels of cells (profiles, openers with flyouts, fillers), page switches between panels, and a
 * backdrop that the skin object "di" tracks. Helpers read what is lit by comparing each cell's or
 * selector's picture path with its highlighted picture under the program folder. Tests drive the
 * chooser with real mouse moves and clicks, with OnSkin calls, and with keys sent to the window
 * handle. ChooserState turns everything a step leaves into one string, so the key walk is checked
 * against the pointer walk step by step. Tests that only read share one folder; those that remove
 * files or restart make their own.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <memory>
#include <vector>

#include "app/keyboard_access.h"
#include "app/main_window.h"
#include "app/message_catalogue.h"
#include "profiles/chooser_image.h"
#include "profiles/chooser_layout.h"
#include "profiles/profile_chooser.h"
#include "profiles/profile_table.h"
#include "skin/image_button.h"
#include "skin/skin_surface.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

// Windows are shown unless asked otherwise, as the mouse moves and clicks below act on visible
// widgets.
std::unique_ptr<WindowSession> Start(const TestProgramFolder& folder, const QString& edition,
                                     bool show = true) {
    return StartWindow(folder, edition, show);
}

// A null widget counts as not shown, so a panel name the chooser does not know reads as hidden;
// isHidden tests the widget's own flag, not whether its parents are visible.
bool Shown(const QWidget* w) {
    return w && !w->isHidden();
}

// Names of the panels and flyouts that are not hidden, in table order.
QStringList ShownPanels(const ProfileChooser& c) {
    QStringList names;
    // A name found in both tables is kept once, at its first place, so list compares depend on
    // table order.
    for (const ProfilePanel& panel : ProfilePanels() + EditionOwnPanels()) {
        if (Shown(c.Panel(panel.name)) && !names.contains(panel.name))
            names << panel.name;
    }
    return names;
}

// Lit means the cell currently shows the picture CellPicture gives for the highlighted look,
// joined to the program folder with '/'.
bool CellLit(const MainWindow& w, int n) {
    return w.Chooser()->Cell(n)->PicturePath() ==
           w.state.ProgramFolder + '/' + w.Chooser()->CellPicture(n, true);
}

QList<int> LitSelectors(const MainWindow& w) {
    QList<int> lit;
    // Selectors are numbered 1 to kCategoryCount; a result of {c} means exactly selector c is lit.
    for (int c = 1; c <= kCategoryCount; ++c) {
        if (w.Chooser()->Selector(c)->PicturePath() ==
            w.state.ProgramFolder + '/' + SelectorImagePath(c, true))
            lit << c;
    }
    return lit;
}

// The pointer moves onto the widget as a user's would.
void Hover(QWidget* target) {
    // A real mouse move to the centre, so the widget gets the enter and move events a user's
    // pointer would give.
    QTest::mouseMove(target, target->rect().center());
}

void HoverCell(MainWindow& w, int n) {
    Hover(w.Chooser()->Cell(n));
}

// A click where the pointer is: the pointer gets there first.
void Click(QWidget* target) {
    // The widget sees the pointer arrive before the press, as the chooser reacts to hovers.
    Hover(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
}

void ClickCell(MainWindow& w, int n) {
    Click(w.Chooser()->Cell(n));
}

// Selects the profile first, then presses and clicks the profiles field, so the chooser opens at
// that profile.
void OpenAt(MainWindow& w, int profile) {
    w.SelectProfile(profile);
    w.OnSkinMouseDown("profiles", Qt::LeftButton, {});
    w.OnSkinClick("profiles");
}

bool ChooserClosed(const MainWindow& w) {
    const ProfileChooser& c = *w.Chooser();
    // Closed means no selector column, no panel, no backdrop widget and an invisible "di" object;
    // IsOpen is checked on its own where needed.
    return !Shown(c.SelectorColumn()) && ShownPanels(c).isEmpty() && !Shown(c.Backdrop()) &&
           !w.Skin()->Object("di")->IsVisible();
}

QList<int> LitCells(const MainWindow& w) {
    QList<int> lit;
    for (int n = 1; n <= kLastCell; ++n) {
        if (CellLit(w, n))
            lit << n;
    }
    return lit;
}

// Everything a hover or a click changes, to set what the keys leave beside it.
QString ChooserState(const MainWindow& w) {
    // Two states are equal as strings exactly when panels, lit cells, selectors, current profile
    // and category, selected profile and backdrop all agree.
    QStringList lit;
    for (int n : LitCells(w))
        lit << QString::number(n);
    QStringList selectors;
    for (int c : LitSelectors(w))
        selectors << QString::number(c);
    const SkinObject* di = w.Skin()->Object("di");
    const QRect r = di->Rect();
    const QString backdrop =
        di->IsVisible()
            ? QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
            : QString("none");
    // The three-string arg fills %1 to %3 in one go; each following arg then fills the lowest
    // marker left, %4 to %7 in turn.
    return QString("panels %1; lit %2; selectors %3; profile %4 in %5; chosen %6; backdrop %7")
        .arg(ShownPanels(*w.Chooser()).join(','), lit.join(','), selectors.join(','))
        .arg(w.state.CurrentProfile)
        .arg(w.state.CurrentCategory)
        .arg(w.Profile().selectedProfile)
        .arg(backdrop);
}

// A key as the window system delivers it: the window's shortcuts first, then the focus.
void Press(MainWindow& w, Qt::Key key) {
    QTest::keyClick(w.windowHandle(), key);
}

// Panels that open under a resting pointer would take its hover.
void PointerAway(const MainWindow& w) {
    // Parks the real cursor 40 pixels above and left of the window's corner, outside it, and
    // handles the resulting events before any key is pressed.
    QCursor::setPos(w.mapToGlobal(QPoint(-40, -40)));
    QCoreApplication::processEvents();
}

QAbstractButton* ProfileField(const MainWindow& w) {
    // The key tests give this button focus, and expect focus back on it whenever the chooser
    // closes.
    return w.Skin()->findChild<QAbstractButton*>("key:profiles");
}

}  // namespace

class ChooserTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void startsClosedWithEveryCellInItsNormalLook();
    void opensAtTheSelectedProfile_data();
    void opensAtTheSelectedProfile();
    void flyoutOpensBesideTheFirstVideoPage();
    void leavingAFlyoutForCellSixClosesIt();
    void openerKeepsItsFlyoutWhenThePointerComesBack();
    void selectorsSwapPanelsAndCloseFlyouts();
    void onlyProfileCellsAndClickableFillersSelect();
    void clickSelectsClosesAndShowsNameAndIcon();
    void clickableFillersKeepTheDisplayName();
    void pressElsewhereClosesAndPutsTheProfileBack();
    void pageSwitchesRememberThePage();
    void refusedDuringARun();
    void singlePanelEditions();
    void audioEditionTurnsPagesAsSinglePanels();
    void brandEditionPanelsStandFurtherRight();
    void editionMarkersAreTestedInOrder();
    void oneKindEditionsOfferTodaysFormats();
    void iconClickOpensTheChooser();
    void missingPictureLeavesABlankCell();
    void modernCategoryChoiceSurvivesARestart();
    void keysMoveAsThePointerAndLeaveOtherKeysAlone();
    void singlePanelsAnswerTheKeys();

  private:
    // Made once in initTestCase and shared by the tests that leave the folder as they found it.
    std::unique_ptr<TestProgramFolder> folder_;
};

void ChooserTest::initTestCase() {
    folder_ = std::make_unique<TestProgramFolder>();
    QVERIFY(folder_->IsValid());
}

// Every cell from 1 to kLastCell shows its normal picture at exactly its own size, and no selector
// is lit before anything opens.
void ChooserTest::startsClosedWithEveryCellInItsNormalLook() {
    auto s = Start(*folder_, "video-converter");
    QVERIFY(s->started);
    MainWindow& w = *s->window;
    QVERIFY(w.Chooser());
    QVERIFY(ChooserClosed(w));
    for (int n = 1; n <= kLastCell; ++n) {
        ChooserImage* cell = w.Chooser()->Cell(n);
        QVERIFY2(cell, qPrintable(QString::number(n)));
        QCOMPARE(cell->PicturePath(), w.state.ProgramFolder + '/' + CellImagePath(n, false));
        // The pictures fill their cells exactly.
        QCOMPARE(cell->pixmap().size(), cell->size());
    }
    QVERIFY(LitSelectors(w).isEmpty());
    // Panels and the selector column stand where the layout file puts them.
    QCOMPARE(w.Chooser()->SelectorColumn()->pos(), QPoint(10, 82));
    QCOMPARE(w.Chooser()->Panel("pl_ipod")->geometry(), QRect(163, 82, 310, 358));
    QCOMPARE(w.Chooser()->Panel("pl_mkv")->width(), 311);
    QCOMPARE(w.Chooser()->Cell(97)->y(), 294);  // the HD panel starts one pixel lower
    QCOMPARE(w.Chooser()->Cell(96)->y(), 246);
    QCOMPARE(w.Chooser()->Cell(98)->geometry().bottom(), 357);
    QCOMPARE(w.Chooser()->Cell(5)->y(), 197);
    QCOMPARE(w.Chooser()->Selector(13)->geometry(), QRect(0, 302, 153, 25));
}

// Each row gives a profile, the panels expected to show for it, and the one selector that should
// light; profiles 105 and 116 live in flyouts, so the first video page opens with them.
void ChooserTest::opensAtTheSelectedProfile_data() {
    QTest::addColumn<int>("profile");
    QTest::addColumn<QStringList>("panels");
    QTest::addColumn<int>("category");
    QTest::newRow("8") << 8 << QStringList{"pl_video2"} << 1;
    QTest::newRow("22") << 22 << QStringList{"pl_audio2"} << 2;
    QTest::newRow("27") << 27 << QStringList{"pl_ipod"} << 3;
    QTest::newRow("33") << 33 << QStringList{"pl_ipod"} << 3;
    QTest::newRow("40") << 40 << QStringList{"pl_iphone"} << 4;
    QTest::newRow("45") << 45 << QStringList{"pl_gphone"} << 5;
    QTest::newRow("59") << 59 << QStringList{"pl_psp"} << 7;
    QTest::newRow("105") << 105 << QStringList{"pl_video1", "pl_avi"} << 1;
    QTest::newRow("116") << 116 << QStringList{"pl_video1", "pl_mpeg"} << 1;
    QTest::newRow("97") << 97 << QStringList{"pl_hd"} << 12;
    QTest::newRow("filler 52") << 52 << QStringList{"pl_appletv"} << 6;
}

void ChooserTest::opensAtTheSelectedProfile() {
    QFETCH(int, profile);
    QFETCH(QStringList, panels);
    QFETCH(int, category);
    auto s = Start(*folder_, "video-converter");
    MainWindow& w = *s->window;
    // Whatever was open before must not survive the reopening.
    OpenAt(w, 120);
    OpenAt(w, profile);
    QVERIFY(w.Chooser()->IsOpen());
    QVERIFY(Shown(w.Chooser()->SelectorColumn()));
    QCOMPARE(ShownPanels(*w.Chooser()), panels);
    QCOMPARE(LitSelectors(w), QList<int>{category});
    QCOMPARE(w.state.CurrentCategory, category);
    QCOMPARE(w.state.CurrentProfile, profile);
    QVERIFY(CellLit(w, profile));
    QVERIFY(!CellLit(w, 120));
    QVERIFY(w.Skin()->Object("di")->IsVisible());
    // In every row the backdrop takes pl_video2's rectangle, whichever panel opened.
    QCOMPARE(w.Skin()->Object("di")->Rect(), w.Chooser()->Panel("pl_video2")->geometry());
    QVERIFY(Shown(w.Chooser()->Backdrop()));
    QVERIFY(s->prompts.shown.isEmpty());
}

// The flyout stands FlyoutOffset, 300 pixels, right of the first video page, and hit tests show it
// lies on top: its centre finds cell 105, a point just inside its corner cell 102, and the
// preview's centre a widget whose grandparent is the flyout.
void ChooserTest::flyoutOpensBesideTheFirstVideoPage() {
    auto s = Start(*folder_, "video-converter");
    MainWindow& w = *s->window;
    OpenAt(w, 105);
    const QWidget* page = w.Chooser()->Panel("pl_video1");
    const QWidget* flyout = w.Chooser()->Panel("pl_avi");
    QCOMPARE(flyout->pos(), page->pos() + QPoint(w.FlyoutOffset(), 0));
    QCOMPARE(w.FlyoutOffset(), 300);
    QVERIFY(CellLit(w, 2));  // its opener looks open
    // The flyout lies above everything it overlaps, the preview panel included.
    QCOMPARE(w.childAt(flyout->geometry().center()), w.Chooser()->Cell(105));
    QCOMPARE(w.childAt(QPoint(flyout->x() + 3, flyout->y() + 3)), w.Chooser()->Cell(102));
    QCOMPARE(w.childAt(w.PreviewPanel()->geometry().center())->parentWidget()->parentWidget(),
             flyout);
}

// The current profile follows the hover (2, then 104, then 6); moving to 106 unlights 104, and
// reaching cell 6 closes the flyout and unlights its opener.
void ChooserTest::leavingAFlyoutForCellSixClosesIt() {
    auto s = Start(*folder_, "video-converter");
    MainWindow& w = *s->window;
    OpenAt(w, 1);
    HoverCell(w, 2);
    QCOMPARE(ShownPanels(*w.Chooser()), (QStringList{"pl_video1", "pl_avi"}));
    QVERIFY(CellLit(w, 2));
    QVERIFY(!CellLit(w, 1));
    QCOMPARE(w.state.CurrentProfile, 2);
    HoverCell(w, 104);
    QVERIFY(CellLit(w, 104));
    QVERIFY(CellLit(w, 2));  // the opener stays lit while its flyout is open
    QVERIFY(!CellLit(w, 102));
    QCOMPARE(w.state.CurrentProfile, 104);
    HoverCell(w, 106);
    QVERIFY(!CellLit(w, 104));
    HoverCell(w, 6);
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_video1"});
    QVERIFY(!CellLit(w, 2));
    QVERIFY(!CellLit(w, 106));
    QVERIFY(CellLit(w, 6));
    QCOMPARE(w.state.CurrentProfile, 6);
    QCOMPARE(w.Skin()->Object("di")->Rect(), w.Chooser()->Panel("pl_video2")->geometry());
    // Reopened, the AVI flyout shows no stale highlight.
    HoverCell(w, 2);
    for (int n = 102; n <= 109; ++n)
        QVERIFY2(!CellLit(w, n), qPrintable(QString::number(n)));
    // From one opener to the next: one flyout at a time.
    HoverCell(w, 4);
    QCOMPARE(ShownPanels(*w.Chooser()), (QStringList{"pl_video1", "pl_mp4"}));
    QVERIFY(!CellLit(w, 2));
    QVERIFY(CellLit(w, 4));
}

// Going from opener 3 into its flyout and back keeps the flyout open, unlights 111 and makes 3
// current again.
void ChooserTest::openerKeepsItsFlyoutWhenThePointerComesBack() {
    auto s = Start(*folder_, "video-converter");
    MainWindow& w = *s->window;
    OpenAt(w, 1);
    HoverCell(w, 3);
    HoverCell(w, 111);
    HoverCell(w, 3);
    QCOMPARE(ShownPanels(*w.Chooser()), (QStringList{"pl_video1", "pl_mpeg"}));
    QVERIFY(CellLit(w, 3));
    QVERIFY(!CellLit(w, 111));
    QCOMPARE(w.state.CurrentProfile, 3);
}

// A selector hovered while a flyout is open replaces page and flyout with its own single panel and
// becomes the current category.
void ChooserTest::selectorsSwapPanelsAndCloseFlyouts() {
    auto s = Start(*folder_, "video-converter");
    MainWindow& w = *s->window;
    OpenAt(w, 1);
    HoverCell(w, 5);
    Hover(w.Chooser()->Selector(8));
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_xbox"});
    QCOMPARE(LitSelectors(w), QList<int>{8});
    QCOMPARE(w.state.CurrentCategory, 8);
    HoverCell(w, 61);
    QVERIFY(CellLit(w, 61));
    Hover(w.Chooser()->Selector(13));
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_animation"});
    Hover(w.Chooser()->Selector(1));
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_video1"});
    QCOMPARE(LitSelectors(w), QList<int>{1});
}

void ChooserTest::onlyProfileCellsAndClickableFillersSelect() {
    auto s = Start(*folder_, "video-converter");
    MainWindow& w = *s->window;
    OpenAt(w, 1);
    // Clicking openers 2 to 5 selects nothing: the selected profile stays 1 and the chooser stays
    // open.
    for (int opener = 2; opener <= 5; ++opener) {
        HoverCell(w, opener);
        ClickCell(w, opener);
        QCOMPARE(w.Profile().selectedProfile, 1);
        QVERIFY(w.Chooser()->IsOpen());
    }
    HoverCell(w, 7);
    Click(w.Chooser()->PageSwitch("Image94"));
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_video2"});
    HoverCell(w, 12);
    for (int inert : {13, 14}) {
        HoverCell(w, inert);
        QVERIFY(!CellLit(w, inert));
        // The current profile is still 12, left by the last hover before the inert cells.
        QCOMPARE(w.state.CurrentProfile, 12);  // the pointer over it changes nothing
        ClickCell(w, inert);
        QCOMPARE(w.Profile().selectedProfile, 1);
        QVERIFY(w.Chooser()->IsOpen());
    }
    // Hover-only fillers light up but select nothing.
    w.Chooser()->HoverCell(109);
    w.Chooser()->ClickCell(109);
    w.Chooser()->ClickCell(124);
    QCOMPARE(w.Profile().selectedProfile, 1);
    QVERIFY(w.Chooser()->IsOpen());
}

// A click on cell 18 closes the chooser and makes 18 selected and current in category 2, with its
// name, its ".ogg" extension, and the main icon pixel for pixel equal to images/main/2.bmp.
void ChooserTest::clickSelectsClosesAndShowsNameAndIcon() {
    auto s = Start(*folder_, "video-converter");
    MainWindow& w = *s->window;
    OpenAt(w, 1);
    Hover(w.Chooser()->Selector(2));
    HoverCell(w, 18);
    ClickCell(w, 18);
    QVERIFY(ChooserClosed(w));
    QVERIFY(!w.Chooser()->IsOpen());
    QCOMPARE(w.Profile().selectedProfile, 18);
    QCOMPARE(w.state.CurrentProfile, 18);
    QCOMPARE(w.state.CurrentCategory, 2);
    QCOMPARE(w.Skin()->Object("profilestext")->Text(), ProfileNameOf(18));
    QCOMPARE(w.Profile().OutputExtension(), QString(".ogg"));
    // Converting the file's image to the label's format makes the QImage compare pixels rather
    // than fail on format alone.
    const QImage icon = w.findChild<QLabel*>("im_mainico")->pixmap().toImage();
    QCOMPARE(icon,
             QImage(w.state.ProgramFolder + "/images/main/2.bmp").convertToFormat(icon.format()));
    // Reopened, the chooser stands at the new choice.
    w.OnSkinClick("profiles");
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_audio1"});
    QVERIFY(CellLit(w, 18));
}

// A clickable filler becomes the selected profile but keeps the name shown before the click:
// opened at 24, a click on 26 still shows 24's name.
void ChooserTest::clickableFillersKeepTheDisplayName() {
    auto s = Start(*folder_, "video-converter");
    MainWindow& w = *s->window;
    OpenAt(w, 24);
    HoverCell(w, 26);
    ClickCell(w, 26);
    QVERIFY(ChooserClosed(w));
    QCOMPARE(w.Profile().selectedProfile, 26);
    QCOMPARE(w.Skin()->Object("profilestext")->Text(), ProfileNameOf(24));
    QCOMPARE(w.Profile().OutputExtension(), QString(".mp2"));
    // Each filler is clicked after the profile above it was selected.
    for (int filler : {52, 67, 74, 82, 90}) {
        OpenAt(w, filler - 1);
        HoverCell(w, filler);
        ClickCell(w, filler);
        QCOMPARE(w.Profile().selectedProfile, filler);
        QCOMPARE(w.Skin()->Object("profilestext")->Text(), ProfileNameOf(filler - 1));
    }
}

// A press outside puts back the profile and category saved at opening: hovering 70 made it
// current, and the press on hint1 restores 29 in category 1.
void ChooserTest::pressElsewhereClosesAndPutsTheProfileBack() {
    auto s = Start(*folder_, "video-converter");
    MainWindow& w = *s->window;
    OpenAt(w, 29);
    Hover(w.Chooser()->Selector(9));
    HoverCell(w, 70);
    QCOMPARE(w.state.CurrentProfile, 70);
    w.OnSkinMouseDown("hint1", Qt::LeftButton, {});
    QVERIFY(ChooserClosed(w));
    QCOMPARE(w.state.CurrentProfile, 29);
    QCOMPARE(w.state.CurrentCategory, 1);  // as saved before the chooser opened
    QCOMPARE(w.Profile().selectedProfile, 29);
    QVERIFY(!CellLit(w, 70));
    QVERIFY(LitSelectors(w).isEmpty());
    // Pressing on the job list or a main button closes it too.
    OpenAt(w, 29);
    // The press is sent straight to the job list's viewport at local point (5, 5), without a
    // pointer move first.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.JobView()->viewport(), &press);
    QVERIFY(ChooserClosed(w));
    OpenAt(w, 29);
    emit w.Button("bt_dvdopen")->Pressed();
    QVERIFY(ChooserClosed(w));
}

// PlaneVideo and PlaneAudio record which page each category last showed; Image94 and Image2 turn
// to the second pages, Image93 and Image5 back, and returning to category 1 shows the page it was
// left on.
void ChooserTest::pageSwitchesRememberThePage() {
    auto s = Start(*folder_, "video-converter");
    MainWindow& w = *s->window;
    QVERIFY(w.state.PlaneVideo);
    OpenAt(w, 1);
    QCOMPARE(w.Chooser()->PageSwitch("Image94")->cursor().shape(), Qt::PointingHandCursor);
    HoverCell(w, 4);
    Click(w.Chooser()->PageSwitch("Image94"));
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_video2"});  // no flyout over page 2
    QVERIFY(!w.state.PlaneVideo);
    Hover(w.Chooser()->Selector(2));
    Click(w.Chooser()->PageSwitch("Image2"));
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_audio2"});
    QVERIFY(!w.state.PlaneAudio);
    Hover(w.Chooser()->Selector(1));
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_video2"});
    HoverCell(w, 9);
    Click(w.Chooser()->PageSwitch("Image93"));
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_video1"});
    QVERIFY(w.state.PlaneVideo);
    // The opener was closed with page 1 and opens its flyout again.
    HoverCell(w, 4);
    QCOMPARE(ShownPanels(*w.Chooser()), (QStringList{"pl_video1", "pl_mp4"}));
    Hover(w.Chooser()->Selector(2));
    Click(w.Chooser()->PageSwitch("Image5"));
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_audio1"});
    QVERIFY(w.state.PlaneAudio);
}

void ChooserTest::refusedDuringARun() {
    auto s = Start(*folder_, "video-converter");
    MainWindow& w = *s->window;
    w.state.Converting = true;
    w.OnSkinClick("profiles");
    QCOMPARE(s->prompts.shown,
             QStringList{"warning: " + MessageCatalogue(folder_->File("language.info")).Line(26)});
    QVERIFY(ChooserClosed(w));
    QCOMPARE(w.state.CurrentProfile, 1);
    QCOMPARE(w.state.CurrentCategory, 1);
}

void ChooserTest::singlePanelEditions() {
    // Each case gives an edition, its one panel and that panel's cells from top to bottom.
    const struct {
        const char* edition;
        const char* panel;
        QList<int> cells;
    } cases[] = {
        {"ipod-video-converter", "pl_ipod", {27, 28, 29, 30, 31, 32, 33}},
        {"psp-video-converter", "pl_psp", {53, 54, 55, 56, 57, 58, 59}},
        {"3gp-video-converter", "pl_phone", {68, 69, 70, 71, 72, 73, 74}},
        {"gphone-video-converter", "pl_gphone", {41, 42, 43, 44, 45}},
    };
    for (const auto& c : cases) {
        auto s = Start(*folder_, c.edition);
        MainWindow& w = *s->window;
        w.OnSkinClick("profiles");
        QCOMPARE(ShownPanels(*w.Chooser()), QStringList{c.panel});
        QVERIFY(!Shown(w.Chooser()->SelectorColumn()));
        QVERIFY(!w.Skin()->Object("di")->IsVisible());
        auto* panel = qobject_cast<QFrame*>(w.Chooser()->Panel(c.panel));
        // The panel stands at the selector column's x at y 82, though the column itself stays
        // hidden.
        QCOMPARE(panel->pos(), QPoint(w.Chooser()->SelectorColumn()->x(), 82));
        QCOMPARE(panel->frameShape(), QFrame::Box);
        // Cell tops from -1 in steps of 48 after the first; the five-cell case uses the first
        // five, and mapTo adds the one-pixel frame, so -1 becomes 1 inside the panel.
        const int tops[] = {-1, 52, 100, 148, 196, 244, 292};
        for (int i = 0; i < c.cells.size(); ++i) {
            QWidget* cell = w.Chooser()->Cell(c.cells[i]);
            QCOMPARE(cell->y(), tops[i]);
            // Inside the one-pixel border.
            QCOMPARE(cell->mapTo(panel, QPoint(0, 0)), QPoint(1, tops[i] + 1));
        }
        // On opening, the lit cell is the edition's selected profile.
        QVERIFY(CellLit(w, w.Profile().selectedProfile));
        const int pick = c.cells[1];
        HoverCell(w, pick);
        ClickCell(w, pick);
        QVERIFY(ChooserClosed(w));
        QCOMPARE(w.Profile().selectedProfile, pick);
        QCOMPARE(w.state.CurrentCategory, CategoryOfProfile(pick));
    }
    {
        // The flyout-only edition shows its flyout alone at the selector column's place, (10, 82).
        auto s = Start(*folder_, "avi-video-converter");
        MainWindow& w = *s->window;
        w.OnSkinClick("profiles");
        QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_avi"});
        QCOMPARE(w.Chooser()->Panel("pl_avi")->pos(), QPoint(10, 82));
        HoverCell(w, 104);
        ClickCell(w, 104);
        QCOMPARE(w.Profile().selectedProfile, 104);
    }
    // For these two editions the profiles click opens nothing.
    for (const char* edition : {"wmv-video-converter", "flv-video-converter"}) {
        auto s = Start(*folder_, edition);
        MainWindow& w = *s->window;
        w.OnSkinClick("profiles");
        QVERIFY2(ChooserClosed(w), edition);
        QVERIFY(!w.Chooser()->IsOpen());
    }
}

// The audio edition turns between pl_audio1 and pl_audio2 as single panels at (10, 82) without
// changing PlaneAudio; the two extra cells sit at 196 and 244, above cell 26 at 292.
void ChooserTest::audioEditionTurnsPagesAsSinglePanels() {
    auto s = Start(*folder_, "mp3-audio-converter");
    MainWindow& w = *s->window;
    w.OnSkinClick("profiles");
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_audio1"});
    QCOMPARE(w.Chooser()->Cell(15)->y(), -1);
    Click(w.Chooser()->PageSwitch("Image2"));
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_audio2"});
    QCOMPARE(w.Chooser()->Panel("pl_audio2")->pos(), QPoint(10, 82));
    QCOMPARE(w.Chooser()->Cell(22)->y(), -1);
    // Opus and FLAC below the page's own formats.
    QCOMPARE(w.Chooser()->Cell(140)->y(), 196);
    QCOMPARE(w.Chooser()->Cell(141)->y(), 244);
    QCOMPARE(w.Chooser()->Cell(26)->y(), 292);
    QVERIFY(w.state.PlaneAudio);  // left alone
    QVERIFY(!Shown(w.Chooser()->SelectorColumn()));
    HoverCell(w, 141);
    ClickCell(w, 141);
    QCOMPARE(w.Profile().selectedProfile, 141);
    w.OnSkinClick("profiles");
    Click(w.Chooser()->PageSwitch("Image2"));
    // Turning there and back ends on pl_audio1, and a press elsewhere closes it.
    Click(w.Chooser()->PageSwitch("Image5"));
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_audio1"});
    w.OnSkinMouseDown("hint1", Qt::LeftButton, {});
    QVERIFY(ChooserClosed(w));
}

// The brand edition's single panel stands at x 88 and hides the preview panel while open; in the
// full brand edition a running preview stays visible beside the chooser.
void ChooserTest::brandEditionPanelsStandFurtherRight() {
    {
        auto s = Start(*folder_, "valdor-ipod-converter");
        MainWindow& w = *s->window;
        QVERIFY(Shown(w.PreviewPanel()));
        w.OnSkinClick("profiles");
        QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_ipod"});
        QCOMPARE(w.Chooser()->Panel("pl_ipod")->x(), 88);
        QVERIFY(!Shown(w.PreviewPanel()));
    }
    {
        auto s = Start(*folder_, "valdor-video-converter");
        MainWindow& w = *s->window;
        w.state.Previewing = true;
        w.OnSkinClick("profiles");
        QVERIFY(Shown(w.Chooser()->SelectorColumn()));
        QVERIFY(Shown(w.PreviewPanel()));  // a running preview stays in view
    }
}

// Mixed-case names are matched, and when a name holds two markers the expectations fix which wins:
// "gphone-psp" gives pl_psp, "avi-mp3" gives pl_audio1, "3gp-mp4" gives pl_phone and "mpeg-mp4"
// pl_mpeg shown as a flyout alone.
void ChooserTest::editionMarkersAreTestedInOrder() {
    QCOMPARE(EditionLayoutOf("My-iPod-iPhone-Converter").panel, QString("pl_ipod"));
    QCOMPARE(EditionLayoutOf("3gp-mp4-converter").panel, QString("pl_phone"));
    QCOMPARE(EditionLayoutOf("gphone-psp").panel, QString("pl_psp"));
    QCOMPARE(EditionLayoutOf("avi-mp3").panel, QString("pl_audio1"));
    QCOMPARE(EditionLayoutOf("mpeg-mp4").panel, QString("pl_mpeg"));
    QCOMPARE(EditionLayoutOf("mpeg-mp4").kind, EditionLayoutKind::FlyoutAlone);
    QCOMPARE(EditionLayoutOf("dvd-video-converter").kind, EditionLayoutKind::Full);
    QCOMPARE(EditionLayoutOf("storm-converter").kind, EditionLayoutKind::NoChooser);
    QVERIFY(IsAudioEdition("Audio-Converter"));
    QVERIFY(!IsAudioEdition("ipod-audio"));
}

// The mp4 and mkv editions turn their flyout to a page of today's formats of that kind,
// drawn as the flyout is. A choice made there is where the chooser opens next, also
// after a restart.
void ChooserTest::oneKindEditionsOfferTodaysFormats() {
    // Own folder, as each case closes its window and restarts to read the saved choice.
    TestProgramFolder folder;
    QVERIFY(folder.IsValid());
    // Each case gives the flyout shown first, the modern page, the switch that turns to it and the
    // one that turns back, and the modern page's cells from top to bottom.
    const struct {
        const char* edition;
        const char* first;
        const char* page;
        const char* turn;
        const char* back;
        QList<int> cells;
    } cases[] = {
        {"mp4-video-converter",
         "pl_mp4",
         "pl_mp4_modern",
         "Image97",
         "Image98",
         {133, 137, 142, 143, 144}},
        {"mkv-video-converter",
         "pl_mkv",
         "pl_mkv_modern",
         "Image99",
         "Image100",
         {134, 135, 139, 136, 138}},
    };
    for (const auto& c : cases) {
        {
            auto s = Start(folder, c.edition);
            MainWindow& w = *s->window;
            w.OnSkinClick("profiles");
            QCOMPARE(ShownPanels(*w.Chooser()), QStringList{c.first});
            QVERIFY(CellLit(w, EditionDefaultProfile(c.edition)));
            QVERIFY(w.Chooser()->PageSwitch(c.turn));
            Click(w.Chooser()->PageSwitch(c.turn));
            QCOMPARE(ShownPanels(*w.Chooser()), QStringList{c.page});
            QWidget* page = w.Chooser()->Panel(c.page);
            QCOMPARE(page->geometry(), w.Chooser()->Panel(c.first)->geometry());
            // These pages have no frame: tops start at 0 and map straight to the page.
            const int tops[] = {0, 53, 101, 149, 197};
            for (int i = 0; i < c.cells.size(); ++i) {
                ChooserImage* cell = w.Chooser()->Cell(c.cells[i]);
                QCOMPARE(cell->mapTo(page, QPoint(0, 0)), QPoint(0, tops[i]));
                QCOMPARE(cell->pixmap().size(), cell->size());  // drawn for this place
            }
            const int pick = c.cells[2];
            ClickCell(w, pick);
            QVERIFY(ChooserClosed(w));
            QCOMPARE(w.Profile().selectedProfile, pick);
            // Closing saves the choice; the block then ends the session before the restart.
            w.close();
        }
        auto again = Start(folder, c.edition);
        MainWindow& w = *again->window;
        QCOMPARE(w.Profile().selectedProfile, c.cells[2]);
        w.OnSkinClick("profiles");
        QCOMPARE(ShownPanels(*w.Chooser()), QStringList{c.page});
        QVERIFY(CellLit(w, c.cells[2]));
        Click(w.Chooser()->PageSwitch(c.back));
        QCOMPARE(ShownPanels(*w.Chooser()), QStringList{c.first});
    }
}

// A click on the main icon opens at the selected profile 44, in pl_gphone with selector 5 lit.
void ChooserTest::iconClickOpensTheChooser() {
    auto s = Start(*folder_, "video-converter");
    MainWindow& w = *s->window;
    w.SelectProfile(44);
    Click(w.findChild<QLabel*>("im_mainico"));
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_gphone"});
    QCOMPARE(LitSelectors(w), QList<int>{5});
}

// Cells 3 and 104 lose their normal pictures and the backdrop picture is gone, yet the start
// succeeds; a missing picture leaves a blank cell that still selects.
void ChooserTest::missingPictureLeavesABlankCell() {
    TestProgramFolder folder;
    QVERIFY(folder.Remove("images/sub/general/3.bmp"));
    QVERIFY(folder.Remove("images/sub/move/104.bmp"));
    QVERIFY(folder.Remove("images/main/back.bmp"));
    auto s = Start(folder, "video-converter");
    QVERIFY(s->started);
    MainWindow& w = *s->window;
    QVERIFY(w.Chooser()->Cell(3)->pixmap().isNull());
    QVERIFY(!w.Chooser()->Cell(4)->pixmap().isNull());
    OpenAt(w, 1);
    HoverCell(w, 3);
    QVERIFY(!w.Chooser()->Cell(3)->pixmap().isNull());  // its highlighted picture exists
    HoverCell(w, 2);
    HoverCell(w, 104);
    QVERIFY(w.Chooser()->Cell(104)->pixmap().isNull());
    ClickCell(w, 104);
    QCOMPARE(w.Profile().selectedProfile, 104);
}

// Today's formats: the fourteenth selector opens its panel, the page switch
// turns it, hover and click choose, and the next start comes back to the choice.
void ChooserTest::modernCategoryChoiceSurvivesARestart() {
    // Own folder, as the choice is closed, saved and read back.
    TestProgramFolder folder;
    QVERIFY(folder.IsValid());
    {
        auto s = Start(folder, "video-converter");
        MainWindow& w = *s->window;
        OpenAt(w, 1);
        Hover(w.Chooser()->Selector(14));
        QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_modern1"});
        QCOMPARE(LitSelectors(w), QList<int>{14});
        HoverCell(w, 135);
        QVERIFY(CellLit(w, 135));
        Click(w.Chooser()->PageSwitch("Image95"));
        QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_modern2"});
        // The turned page stays turned while the pointer visits another category.
        Hover(w.Chooser()->Selector(3));
        Hover(w.Chooser()->Selector(14));
        QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_modern2"});
        HoverCell(w, 143);
        QVERIFY(CellLit(w, 143));
        ClickCell(w, 143);
        QVERIFY(ChooserClosed(w));
        QCOMPARE(w.Profile().selectedProfile, 143);
        QCOMPARE(w.state.CurrentCategory, 14);
        QCOMPARE(w.Skin()->Object("profilestext")->Text(), ProfileNameOf(143));
        w.close();
    }
    // After the restart profile 143 is selected with its ".mp4" extension, and the chooser opens
    // on the turned page with selector 14 lit.
    auto again = Start(folder, "video-converter");
    MainWindow& w = *again->window;
    QCOMPARE(w.Profile().selectedProfile, 143);
    QCOMPARE(w.Profile().OutputExtension(), QString(".mp4"));
    w.OnSkinClick("profiles");
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_modern2"});
    QCOMPARE(LitSelectors(w), QList<int>{14});
    QVERIFY(CellLit(w, 143));
}

// The keys walk the chooser through the pointer's own steps: each key leaves what the
// hover or click beside it leaves in a window of its own, the lit cell holding the focus
// under its profile's name. Space, Left and Right are the preview's keys again once the
// chooser is closed.
void ChooserTest::keysMoveAsThePointerAndLeaveOtherKeysAlone() {
    // A key, and the pointer's way to the same cell: over a selector or through a page
    // switch where one is named.
    struct Step {
        Qt::Key key;
        int cell;
        // 0 means no selector is hovered first, as selectors are numbered from 1.
        int selector = 0;
        // Null means no page switch is clicked before the cell.
        const char* pageSwitch = nullptr;
    };
    const std::vector<Step> walk = {
        {Qt::Key_Down, 2},  // an opener: its flyout opens
        {Qt::Key_Right, 102},
        {Qt::Key_Down, 103},
        {Qt::Key_Left, 2},
        {Qt::Key_Down, 3},
        {Qt::Key_Down, 4},
        {Qt::Key_Down, 5},
        {Qt::Key_Down, 6},
        {Qt::Key_Down, 7},
        {Qt::Key_Down, 8, 0, "Image94"},  // on past the page's end
        {Qt::Key_Up, 7, 0, "Image93"},
        {Qt::Key_Up, 6},
        {Qt::Key_Up, 5},
        {Qt::Key_Right, 125},
        {Qt::Key_Right, 15, 2},  // from within a flyout to the next category
        {Qt::Key_PageDown, 27, 3},
        {Qt::Key_PageUp, 15, 2},
        {Qt::Key_Left, 1, 1},
        {Qt::Key_PageDown, 15, 2},
        {Qt::Key_Down, 16},
    };
    // Holds ChooserState after each pointer step, plus one after the final click on 16, which the
    // Space press must match.
    QStringList pointer;
    {
        // The pointer pass runs in its own folder and window, so the key pass starts from a fresh
        // one.
        TestProgramFolder folder;
        auto s = Start(folder, "video-converter");
        MainWindow& w = *s->window;
        PointerAway(w);
        OpenAt(w, 1);
        for (const Step& step : walk) {
            if (step.selector)
                Hover(w.Chooser()->Selector(step.selector));
            if (step.pageSwitch)
                Click(w.Chooser()->PageSwitch(step.pageSwitch));
            HoverCell(w, step.cell);
            pointer << ChooserState(w);
        }
        ClickCell(w, 16);
        pointer << ChooserState(w);
    }

    TestProgramFolder folder;
    auto s = Start(folder, "video-converter");
    MainWindow& w = *s->window;
    // The window must be active for keys sent to its handle to reach its shortcuts.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The preview's keys as a playing preview has them, counted instead of acted on.
    w.state.Previewing = true;
    UpdatePreviewKeys(w);
    std::vector<std::unique_ptr<QSignalSpy>> previewKeys;
    for (const char* name : {"key:pause", "key:back", "key:forward"}) {
        // Only actions owned directly by the window are taken.
        auto* action = w.findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
        QVERIFY(action);
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        previewKeys.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));
    }
    const auto previewKeyCounts = [&] {
        return QList<qsizetype>{previewKeys[0]->size(), previewKeys[1]->size(),
                                previewKeys[2]->size()};
    };
    QAbstractButton* field = ProfileField(w);
    QVERIFY(field);
    field->setFocus();
    PointerAway(w);

    // Return on the focused profiles field opens the chooser and moves focus to cell 1.
    Press(w, Qt::Key_Return);
    QVERIFY(w.Chooser()->IsOpen());
    QCOMPARE(w.focusWidget(), w.Chooser()->Cell(1));
    // Each key must leave the state the pointer's step i left; the lit cells are the target,
    // preceded by its flyout's opener when FlyoutOpenerOf gives one, and accessibility reports the
    // target focused under its profile name.
    for (int i = 0; i < int(walk.size()); ++i) {
        Press(w, walk[i].key);
        QCOMPARE(ChooserState(w), pointer[i]);
        // One cell lit, and the opener of its flyout.
        const int n = walk[i].cell;
        QList<int> lit{n};
        if (const int opener = FlyoutOpenerOf(n))
            lit.prepend(opener);
        QCOMPARE(LitCells(w), lit);
        // A screen reader hears the lit cell as focused, under its profile's name.
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(w.Chooser()->Cell(n));
        QVERIFY2(cell->state().focused, qPrintable(QString::number(n)));
        QCOMPARE(cell->text(QAccessible::Name), ProfileNameOf(n));
    }
    // Space on cell 16 selects it as the final click did, closes the chooser and returns focus to
    // the field.
    Press(w, Qt::Key_Space);
    QCOMPARE(ChooserState(w), pointer.last());
    QVERIFY(ChooserClosed(w));
    QCOMPARE(w.Profile().selectedProfile, 16);
    QCOMPARE(w.focusWidget(), field);

    // Escape puts back what the chooser opened with.
    Press(w, Qt::Key_Enter);
    QCOMPARE(LitCells(w), QList<int>{16});
    Press(w, Qt::Key_Down);
    Press(w, Qt::Key_PageDown);
    QCOMPARE(w.state.CurrentCategory, 3);
    Press(w, Qt::Key_Escape);
    QVERIFY(ChooserClosed(w));
    QCOMPARE(w.state.CurrentProfile, 16);
    QCOMPARE(w.state.CurrentCategory, 2);
    QCOMPARE(w.Profile().selectedProfile, 16);
    QCOMPARE(w.focusWidget(), field);

    // None of the chooser's keys reached the preview while it was open; closed, they do.
    QCOMPARE(previewKeyCounts(), (QList<qsizetype>{0, 0, 0}));
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Left, Qt::Key_Right})
        Press(w, key);
    QCOMPARE(previewKeyCounts(), (QList<qsizetype>{1, 1, 1}));
    QVERIFY(!w.Chooser()->IsOpen());
}

// The editions with one panel: Up and Down, the audio edition's page turned on the way.
void ChooserTest::singlePanelsAnswerTheKeys() {
    // Space opens at cell 17; five Downs go 17, 18, 19, 20, 21 and then turn to pl_audio2's first
    // cell 22, and Up turns back to 21 on pl_audio1, which Return selects.
    TestProgramFolder folder;
    auto s = Start(folder, "mp3-audio-converter");
    MainWindow& w = *s->window;
    ProfileField(w)->setFocus();
    PointerAway(w);
    Press(w, Qt::Key_Space);
    QCOMPARE(w.focusWidget(), w.Chooser()->Cell(17));
    for (int i = 0; i < 5; ++i)
        Press(w, Qt::Key_Down);
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_audio2"});
    QCOMPARE(LitCells(w), QList<int>{22});
    Press(w, Qt::Key_Up);
    QCOMPARE(ShownPanels(*w.Chooser()), QStringList{"pl_audio1"});
    Press(w, Qt::Key_Return);
    QVERIFY(ChooserClosed(w));
    QCOMPARE(w.Profile().selectedProfile, 21);
    QCOMPARE(w.focusWidget(), ProfileField(w));
}

// QTEST_MAIN builds the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(ChooserTest)
#include "chooser_test.moc"
