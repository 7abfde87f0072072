/*
 * Exercises the main window end to end through WindowSession: each test makes a TestProgramFolder,
 * starts a window for an edition name, and checks its title, layout, prompts, hint line, menus,
 * command states, dialogs and saved settings. Prompts are recorded in prompts.shown as "kind:
 * text" strings and desktop requests in desktop.calls, so tests compare lists instead of seeing
 * real message boxes or launches. Modal dialogs are driven by a zero-delay single-shot timer
 * queued just before the call that opens them; the lambda runs once that call spins the event
 * loop, and the test reads the outcome after the call returns. init and cleanup bracket every test
 * to check XDG_CONFIG_HOME.
 */
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "app/message_catalogue.h"
#include "app/settings_dialog.h"
#include "desktop/folder_dialog.h"
#include "settings/ini_file.h"
#include "skin/image_button.h"
#include "skin/skin_surface.h"
#include "sources/job_list.h"
#include "tests/gui/support/environment_guard.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

// Returns the whole session so a test can read its started flag, its recorded prompts and its
// desktop calls, not just the window.
std::unique_ptr<WindowSession> Start(const TestProgramFolder& folder, const QString& edition) {
    return StartWindow(folder, edition);
}

// Reads line n of the folder's own language.info each time, so expectations follow whatever text
// the test folder ships instead of fixed strings.
QString CatalogueLine(const TestProgramFolder& folder, int n) {
    return MessageCatalogue(folder.File("language.info")).Line(n);
}

// The hint object is the skin's status line, which hovers and refusals write to.
QString HintText(const MainWindow& w) {
    return w.Skin()->Object("hint")->Text();
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // No test leaves its settings folder set for the next one.
    void init() { configHome_ = qgetenv("XDG_CONFIG_HOME"); }
    void cleanup() { QCOMPARE(qgetenv("XDG_CONFIG_HOME"), configHome_); }

    void startsTheGeneralEdition();
    void everyEditionLinkFindsItsRecord();
    void unknownEditionShowsMessage31AndHidesTheNamePanel();
    void startUpRunsOnce();
    void brokenInstallationsSayWhichFile();
    void missingCatalogueIsReportedOnceAndTextsStayEmpty();
    void missingLayoutFileKeepsTheDesignedPlaces();
    void hintLineFollowsHoverAndFallsSilentDuringARun();
    void popupMenusOpenAtTheirPlaces();
    void namesAreComparedExactly();
    void helpMenusOpenTheEditionsAddresses();
    void commandStatesFollowTheList();
    void cutCommandRefusals();
    void settingsDialogOkAndCancel();
    void outputFolderPersistsAndCloseBoxKeepsEarlierChoice();
    void folderChooserOpensWhereItChoosesFor();
    void garbageLayoutValuesStayOnScreen();
    void unusableSettingsFolderGivesDefaults();

  private:
    // Holds what init read; qgetenv gives an empty array for an unset variable, so a variable that
    // was unset must still be unset or empty at cleanup.
    QByteArray configHome_;
};

void MainWindowTest::startsTheGeneralEdition() {
    TestProgramFolder folder;
    QVERIFY(folder.IsValid());
    auto s = Start(folder, "video-converter");
    QVERIFY(s->started);
    QVERIFY2(s->prompts.shown.isEmpty(), qPrintable(s->prompts.shown.join('\n')));
    MainWindow& w = *s->window;
    QCOMPARE(w.windowTitle(), QString("Video Converter"));
    QCOMPARE(w.size(), QSize(781, 558));
    QCOMPARE(w.state.EditionName, QString("video-converter"));
    QCOMPARE(HintText(w), CatalogueLine(folder, 25) + " video-converter.");
    QVERIFY(!w.JobView()->isVisibleTo(&w));
    QCOMPARE(w.JobView()->headerItem()->text(0), QString("Title"));
    QVERIFY(w.AppNamePanel()->isVisibleTo(&w));
    QCOMPARE(w.MenuAction("zm_pop_help", "AboutQuenvo1")->text(), QString("About video-converter"));
    QCOMPARE(w.state.CurrentProfile, 1);
    QCOMPARE(w.state.CurrentCategory, 1);
    // The default output folder ends in that subfolder and carries a trailing slash.
    QVERIFY(w.OutputEdit()->text().endsWith("My Video/"));
    // Controls stand where the layout file puts them (combo boxes keep their own height).
    const IniFile layout(folder.File("Skin.ini"));
    // Each missing key reads as -1, so a section absent from Skin.ini gives a rectangle no control
    // would have and the compare fails instead of passing by chance.
    auto placed = [&](const char* name) {
        return QRect(layout.ReadInteger(name, "Left", -1), layout.ReadInteger(name, "Top", -1),
                     layout.ReadInteger(name, "Width", -1), layout.ReadInteger(name, "Height", -1));
    };
    QCOMPARE(w.Button("bt_start")->geometry(), placed("bt_start"));
    QCOMPARE(w.Button("bt_dvdopen")->geometry(), placed("bt_dvdopen"));
    QCOMPARE(w.JobView()->geometry(), placed("lv"));
    const QRect sizeCombo = w.Combo("cb_size")->geometry();
    QCOMPARE(sizeCombo.topLeft(), placed("cb_size").topLeft());
    QCOMPARE(sizeCombo.width(), placed("cb_size").width());
    // With no jobs listed Start is disabled, while opening a disc is possible at once.
    QVERIFY(!w.Button("bt_start")->isEnabled());
    QVERIFY(w.Button("bt_dvdopen")->isEnabled());
}

// Reads data/editions.txt from the source tree; blank lines and lines starting with '#' are
// skipped, and one folder serves every start since nothing here writes to it.
void MainWindowTest::everyEditionLinkFindsItsRecord() {
    TestProgramFolder folder;
    QFile table(QFINDTESTDATA("../../../data/editions.txt"));
    QVERIFY(table.open(QIODevice::ReadOnly | QIODevice::Text));
    int editions = 0;
    while (!table.atEnd()) {
        const QString line = QString::fromUtf8(table.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // The edition name is the text before the first '|', or the whole line when there is none.
        const QString edition = line.section('|', 0, 0);
        auto s = Start(folder, edition);
        QVERIFY2(s->started, qPrintable(edition));
        QVERIFY2(s->prompts.shown.isEmpty(), qPrintable(edition + s->prompts.shown.join('\n')));
        // A record was found: the edition has a support address and its name panel shows.
        QVERIFY(!s->window->editionInfo.supportAddress.isEmpty());
        QVERIFY2(s->window->AppNamePanel()->isVisibleTo(s->window.get()), qPrintable(edition));
        ++editions;
    }
    // A floor on the count keeps an empty or mostly skipped table from passing trivially.
    QVERIFY(editions >= 12);
}

// Message 31 comes two ways: an edition name with no record, and a known edition whose
// softinfo.dat is gone; each gives exactly one info prompt.
void MainWindowTest::unknownEditionShowsMessage31AndHidesTheNamePanel() {
    TestProgramFolder folder;
    auto s = Start(folder, "nameless-converter");
    QVERIFY(s->started);
    QCOMPARE(s->prompts.shown, QStringList{"info: " + CatalogueLine(folder, 31)});
    QVERIFY(!s->window->AppNamePanel()->isVisibleTo(s->window.get()));

    // Without softinfo.dat even a known edition finds no record, so its support address stays
    // empty.
    QVERIFY(folder.Remove("softinfo.dat"));
    auto t = Start(folder, "video-converter");
    QVERIFY(t->started);
    QCOMPARE(t->prompts.shown, QStringList{"info: " + CatalogueLine(folder, 31)});
    QVERIFY(t->window->editionInfo.supportAddress.isEmpty());
}

// Showing, hiding and showing again must not rerun start-up, and an explicit StartUp call succeeds
// without adding a prompt, so the one message 31 from Start stays the only one.
void MainWindowTest::startUpRunsOnce() {
    TestProgramFolder folder;
    auto s = Start(folder, "nameless-converter");
    QCOMPARE(s->prompts.shown.size(), 1);
    s->window->show();
    s->window->hide();
    s->window->show();
    QVERIFY(s->window->StartUp());
    QCOMPARE(s->prompts.shown.size(), 1);  // message 31 was not shown again
}

// Each case has its own folder so one breakage does not carry into the next; a missing skin file
// stops the start with one error prompt that names it.
void MainWindowTest::brokenInstallationsSayWhichFile() {
    {
        TestProgramFolder folder;
        QVERIFY(folder.Remove("skn.skn"));
        auto s = Start(folder, "video-converter");
        QVERIFY(!s->started);
        QCOMPARE(s->prompts.shown.size(), 1);
        QVERIFY2(
            s->prompts.shown[0].startsWith("error: ") && s->prompts.shown[0].contains("skn.skn"),
            qPrintable(s->prompts.shown[0]));
    }
    {
        TestProgramFolder folder;
        // Earlier prompts may come first, so only the last one is required to name the missing
        // picture.
        QVERIFY(folder.Remove("images/bt_startD.bmp"));
        auto s = Start(folder, "video-converter");
        QVERIFY(!s->started);
        QVERIFY(!s->prompts.shown.isEmpty());
        QVERIFY2(s->prompts.shown.last().contains("bt_startD.bmp"),
                 qPrintable(s->prompts.shown.join('\n')));
    }
    {
        TestProgramFolder folder;
        // For a skin file of junk bytes no wording is fixed: only a failed start and at least one
        // prompt.
        QVERIFY(folder.WriteText("skn.skn", "\x01\x02 not a skin \xff\n[[[\n"));
        auto s = Start(folder, "video-converter");
        QVERIFY(!s->started);
        QVERIFY(!s->prompts.shown.isEmpty());
    }
}

// Without language.info the start still succeeds; hovers that look up messages neither prompt
// again nor put any text in the hint line.
void MainWindowTest::missingCatalogueIsReportedOnceAndTextsStayEmpty() {
    TestProgramFolder folder;
    QVERIFY(folder.Remove("language.info"));
    auto s = Start(folder, "video-converter");
    QVERIFY(s->started);
    QCOMPARE(s->prompts.shown.size(), 1);
    QVERIFY(s->prompts.shown[0].contains("language.info"));
    s->window->OnSkinMouseMove("remove", {});
    s->window->OnSkinMouseMove("clear", {});
    QCOMPARE(s->prompts.shown.size(), 1);
    QCOMPARE(HintText(*s->window), QString());
}

// The message is compared as a literal, not a catalogue line, and without the layout file the job
// list's header reads "File Name" instead of the "Title" seen with it.
void MainWindowTest::missingLayoutFileKeepsTheDesignedPlaces() {
    TestProgramFolder folder;
    QVERIFY(folder.Remove("Skin.ini"));
    auto s = Start(folder, "video-converter");
    QVERIFY(s->started);
    QCOMPARE(s->prompts.shown,
             QStringList{"info: The program file cannot be found, please install again."});
    QCOMPARE(s->window->JobView()->headerItem()->text(0), QString("File Name"));
}

void MainWindowTest::hintLineFollowsHoverAndFallsSilentDuringARun() {
    TestProgramFolder folder;
    auto s = Start(folder, "dvd-video-converter");
    MainWindow& w = *s->window;
    w.OnSkinMouseMove("remove", {});
    QCOMPARE(HintText(w), CatalogueLine(folder, 23));
    w.OnSkinMouseMove("hint1", {});
    QCOMPARE(HintText(w), CatalogueLine(folder, 25) + " dvd-video-converter.");
    emit w.Button("bt_ifo")->Entered();
    QCOMPARE(HintText(w), CatalogueLine(folder, 2));
    emit w.Button("bt_ifo")->Left();
    QCOMPARE(HintText(w), CatalogueLine(folder, 25) + " dvd-video-converter.");
    w.OnSkinMouseMove("nothing-here", {});
    QCOMPARE(HintText(w), CatalogueLine(folder, 25) + " dvd-video-converter.");

    w.state.Converting = true;
    w.OnSkinMouseMove("clear", {});
    QCOMPARE(HintText(w), CatalogueLine(folder, 25) + " dvd-video-converter.");
    QCOMPARE(w.MessageText(Message::HoverClear), QString());
    QCOMPARE(w.MessageText(Message::RefusedDuringConversion), CatalogueLine(folder, 26));
}

// Popup places are checked relative to the frame's top-left corner, so they hold wherever the
// window manager put the window; each menu is hidden before the next click so only one is open at
// a time.
void MainWindowTest::popupMenusOpenAtTheirPlaces() {
    TestProgramFolder folder;
    auto general = Start(folder, "video-converter");
    MainWindow& g = *general->window;
    const QPoint origin = g.frameGeometry().topLeft();
    g.OnSkinClick("help");
    QVERIFY(g.Menu("zm_pop_help")->isVisible());
    QCOMPARE(g.LastPopupPosition(), origin + QPoint(246, 54));
    g.Menu("zm_pop_help")->hide();
    g.OnSkinClick("file");
    QCOMPARE(g.LastPopupPosition(), origin + QPoint(16, 54));
    g.Menu("zm_popup_file")->hide();
    g.OnSkinClick("purchase");
    QVERIFY(g.Menu("zm_pop_actions")->isVisible());
    QCOMPARE(g.LastPopupPosition(), origin + QPoint(122, 54));
    g.Menu("zm_pop_actions")->hide();

    // The same folder is reused; the brand edition uses the "pop_" menus, other offsets, and a
    // help menu of five actions.
    auto brand = Start(folder, "valdor-video-converter");
    MainWindow& b = *brand->window;
    b.OnSkinClick("help");
    QVERIFY(b.Menu("pop_help")->isVisible());
    QCOMPARE(b.Menu("pop_help")->actions().size(), 5);
    QCOMPARE(b.LastPopupPosition(), b.frameGeometry().topLeft() + QPoint(366, 64));
    b.Menu("pop_help")->hide();
    b.OnSkinClick("dvdfile");
    QVERIFY(b.Menu("pop_dvd")->isVisible());
    QCOMPARE(b.LastPopupPosition(), b.frameGeometry().topLeft() + QPoint(85, 64));
    b.Menu("pop_dvd")->hide();
}

// Names must match exactly: "Help", "HELP" and "open " do nothing, no menu and no desktop call;
// WaitForAdding lets any adding work settle before each check, and only "open" asks the desktop to
// show the output folder.
void MainWindowTest::namesAreComparedExactly() {
    TestProgramFolder folder;
    auto s = Start(folder, "video-converter");
    MainWindow& w = *s->window;
    w.OnSkinClick("Help");
    w.OnSkinClick("HELP");
    w.OnSkinClick("open ");
    WaitForAdding(w);
    QVERIFY(!w.Menu("zm_pop_help")->isVisible());
    QVERIFY(s->desktop.calls.isEmpty());
    w.OnSkinClick("open");
    WaitForAdding(w);
    QCOMPARE(s->desktop.calls, QStringList{"folder: " + w.state.OutputFolder});
}

// Both requests are recorded in trigger order, and the two addresses differ so the compare can
// tell which one each action opened.
void MainWindowTest::helpMenusOpenTheEditionsAddresses() {
    TestProgramFolder folder;
    auto s = Start(folder, "valdor-video-converter");
    MainWindow& w = *s->window;
    w.MenuAction("pop_help", "Our Website")->trigger();
    w.MenuAction("pop_help", "Contact us")->trigger();
    QCOMPARE(s->desktop.calls, (QStringList{"address: " + w.editionInfo.webPageAddress,
                                            "address: " + w.editionInfo.supportAddress}));
    QVERIFY(w.editionInfo.webPageAddress != w.editionInfo.supportAddress);
}

// States are set by UpdateCommandStates, which the test calls after each change: an empty list
// disables Clear, two unselected rows enable Clear only, a selection enables Remove and
// Properties, and a run disables Remove while enabling Pause and keeping Exit.
void MainWindowTest::commandStatesFollowTheList() {
    TestProgramFolder folder;
    auto s = Start(folder, "video-converter");
    MainWindow& w = *s->window;
    QVERIFY(!w.MenuAction("zm_pop_edit", "Clear")->isEnabled());
    QVERIFY(!w.Button("bt_clear")->isEnabled());
    QVERIFY(w.MenuAction("zm_pop_tools", "Settings")->isEnabled());

    // The rows are added straight to the job view, which owns them; row is kept so it can be
    // selected below.
    auto* row = new QTreeWidgetItem(w.JobView(), QStringList{"clip.avi"});
    new QTreeWidgetItem(w.JobView(), QStringList{"clip2.avi"});
    w.UpdateCommandStates();
    QVERIFY(w.Button("bt_clear")->isEnabled());
    QVERIFY(!w.Button("bt_remove")->isEnabled());
    QVERIFY(!w.MenuAction("zm_popup_file", "Properties")->isEnabled());
    row->setSelected(true);
    w.UpdateCommandStates();
    QVERIFY(w.Button("bt_remove")->isEnabled());
    QVERIFY(w.MenuAction("zm_popup_file", "Properties")->isEnabled());

    w.state.Converting = true;
    w.UpdateCommandStates();
    QVERIFY(!w.Button("bt_remove")->isEnabled());
    QVERIFY(w.Button("bt_pause")->isEnabled());
    QVERIFY(w.MenuAction("zm_pop_actions", "Pause1")->isEnabled());
    QVERIFY(w.MenuAction("pop_dvd", "Exit")->isEnabled());
}

void MainWindowTest::cutCommandRefusals() {
    TestProgramFolder folder;
    auto s = Start(folder, "dvd-video-converter");
    MainWindow& w = *s->window;
    w.OnSkinClick("cutter");
    QVERIFY(s->prompts.shown.isEmpty());  // nothing refuses, nothing happens
    w.Jobs().DiscView.titles = false;
    w.OnSkinClick("cutter");
    w.state.Converting = true;
    w.OnSkinClick("cutter");
    w.state.Converting = false;  // a run and a preview never overlap
    w.state.Previewing = true;
    w.OnSkinClick("cutter");
    QCOMPARE(s->prompts.shown, (QStringList{"warning: " + CatalogueLine(folder, 28),
                                            "warning: " + CatalogueLine(folder, 26),
                                            "warning: " + CatalogueLine(folder, 27)}));
}

// Cancel must leave FinishAction and AtOnce as they were and emit no SizeEstimatesNeeded, even
// though the combo was set to Auto first; OK applies the choice and emits the signal once.
void MainWindowTest::settingsDialogOkAndCancel() {
    TestProgramFolder folder;
    auto s = Start(folder, "video-converter");
    MainWindow& w = *s->window;
    int estimates = 0;
    connect(&w, &MainWindow::SizeEstimatesNeeded, this, [&] { ++estimates; });

    auto answer = [&](int item, const char* button) {
        // item and button are copied into the lambda because the timer fires after answer returns;
        // w is taken by reference and outlives the dialog.
        QTimer::singleShot(0, this, [&w, item, button] {
            SettingsDialog* dialog = w.SettingsWindow();
            dialog->findChild<QAbstractButton*>(QString("finish%1").arg(item))->click();
            dialog->findChild<QComboBox*>("atOnce")->setCurrentText("Auto");
            dialog->findChild<QAbstractButton*>(button)->click();
        });
    };
    answer(2, "cancel");
    w.MenuAction("zm_pop_tools", "Settings")->trigger();
    QCOMPARE(w.state.FinishAction, RunEndAction::Nothing);
    QCOMPARE(estimates, 0);
    QCOMPARE(w.state.AtOnce, 1);

    answer(1, "ok");
    w.MenuAction("zm_pop_tools", "Settings")->trigger();
    QCOMPARE(w.state.FinishAction, RunEndAction::OpenOutputFolder);
    QCOMPARE(estimates, 1);

    // Saved at close, read at the next start.
    w.close();
    auto again = Start(folder, "video-converter");
    QCOMPARE(again->window->state.FinishAction, RunEndAction::OpenOutputFolder);
    QCOMPARE(again->window->state.AtOnce, 0);  // Auto
}

// The chooser fetched before the click is the one the browse click shows; the chosen path is
// stored with a trailing '/', and closing the dialog's box or cancelling keeps the earlier choice.
void MainWindowTest::outputFolderPersistsAndCloseBoxKeepsEarlierChoice() {
    TestProgramFolder folder;
    QTemporaryDir out;
    auto s = Start(folder, "psp-video-converter");
    MainWindow& w = *s->window;
    FolderDialog* dir = w.FolderChooser();
    QTimer::singleShot(0, this, [&] {
        QCOMPARE(dir->windowTitle(), CatalogueLine(folder, 37));
        dir->SelectFolder(out.path());
        dir->ConfirmSelection();
    });
    w.OnSkinClick("browse");
    QCOMPARE(w.state.OutputFolder, out.path() + "/");
    QCOMPARE(w.OutputEdit()->text(), out.path() + "/");

    // The close box returns the earlier choice again.
    QTimer::singleShot(0, this, [&] { dir->close(); });
    w.OnSkinClick("browse");
    QCOMPARE(w.state.OutputFolder, out.path() + "/");
    // Cancel chooses nothing.
    QTimer::singleShot(0, this, [&] { dir->CancelChoice(); });
    w.OnSkinClick("browse");
    QCOMPARE(w.state.OutputFolder, out.path() + "/");

    w.close();
    // The settings file is named after the edition and sits in the folder's ConfigFolder; the next
    // start reads the path back and the edition's default profile.
    QVERIFY(QFile::exists(folder.ConfigFolder() + "/psp-video-converter.ini"));
    auto again = Start(folder, "psp-video-converter");
    QCOMPARE(again->window->OutputEdit()->text(), out.path() + "/");
    QCOMPARE(again->window->state.CurrentProfile, 53);  // the PSP edition's default
}

// The folder tree offers exactly two top-level entries, "Home" and "File System", in that order.
void MainWindowTest::folderChooserOpensWhereItChoosesFor() {
    TestProgramFolder folder;
    QTemporaryDir out;
    const QString films = out.filePath("films");
    const QString fresh = out.filePath("films/fresh");
    QVERIFY(QDir().mkpath(fresh));
    auto s = Start(folder, "video-converter");
    MainWindow& w = *s->window;
    FolderDialog* dir = w.FolderChooser();
    auto* tree = dir->findChild<QTreeWidget*>("ShellTreeView1");
    auto* path = dir->findChild<QLineEdit*>("path");
    QVERIFY(tree && path);
    QStringList tops;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tops << tree->topLevelItem(i)->text(0);
    QCOMPARE(tops, (QStringList{"Home", "File System"}));

    // "browse" opens at the output folder, selected and in sight.
    w.state.OutputFolder = fresh + "/";
    QString shown;
    bool inSight = true;
    QTimer::singleShot(0, this, [&] {
        shown = dir->ShownFolder();
        // Walks from the current item to the top; every ancestor must be expanded, and with no
        // current item the flag stays true.
        for (QTreeWidgetItem* up = tree->currentItem(); up && up->parent(); up = up->parent())
            inSight = inSight && up->parent()->isExpanded();
        path->setText(films);  // a path typed or pasted is taken
        dir->ConfirmSelection();
    });
    w.OnSkinClick("browse");
    // The folder shown carries no trailing slash although OutputFolder was set with one.
    QCOMPARE(shown, fresh);
    QVERIFY(inSight);
    QCOMPARE(w.state.OutputFolder, films + "/");

    // Add Folder opens at home at first, then at the folder added last.
    bool keptOpen = false;
    // Confirming a folder that does not exist keeps the dialog open; the second confirm then takes
    // an existing one.
    QTimer::singleShot(0, this, [&] {
        shown = dir->ShownFolder();
        path->setText(out.filePath("no such folder"));
        dir->ConfirmSelection();
        keptOpen = dir->isVisible();
        path->setText(fresh);
        dir->ConfirmSelection();
    });
    w.OnSkinClick("openfolder");
    WaitForAdding(w);
    // Add Folder first opens at the home folder, and after an addition at the folder added last,
    // even when that second dialog is cancelled.
    QCOMPARE(shown, QDir::homePath());
    QVERIFY(keptOpen);
    QTimer::singleShot(0, this, [&] {
        shown = dir->ShownFolder();
        dir->CancelChoice();
    });
    w.OnSkinClick("openfolder");
    WaitForAdding(w);
    QCOMPARE(shown, fresh);
}

// The layout holds values far off screen, a negative height, a non-numeric width, a lowercase key
// and a key no control reads; the start must succeed and keep the start button within a window's
// reach, with sizes not negative and the job list no taller than four window heights.
void MainWindowTest::garbageLayoutValuesStayOnScreen() {
    TestProgramFolder folder;
    QVERIFY(folder.WriteText("Skin.ini",
                             "[bt_start]\nLeft=99999999\nTop=-7777777\nWidth=abc\nHeight=-5\n"
                             "[lv]\nheight=100000\n[bt_play]\nTrue=banana\n"));
    auto s = Start(folder, "video-converter");
    QVERIFY(s->started);
    const QRect r = s->window->Button("bt_start")->geometry();
    QVERIFY(r.left() <= 781 && r.top() >= -558);
    QVERIFY(r.width() >= 0 && r.height() >= 0);
    QVERIFY(s->window->JobView()->height() <= 4 * 558);
}

// A plain file sits where the edition's settings folder would be, and EnvironmentGuard points
// XDG_CONFIG_HOME at it until the test ends, so cleanup sees the variable restored; the edition
// then starts with its defaults.
void MainWindowTest::unusableSettingsFolderGivesDefaults() {
    TestProgramFolder folder;
    // The settings folder's place is taken by a file: nothing can be read or written.
    QTemporaryDir config;
    QFile blocker(config.filePath("video-converter"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    const EnvironmentGuard configHome("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    auto s = Start(folder, "ipod-video-converter");
    QVERIFY(s->started);
    QCOMPARE(s->window->state.CurrentProfile, 27);
    QCOMPARE(s->window->state.FinishAction, RunEndAction::Nothing);
    s->window->state.FinishAction = RunEndAction::ShutDown;
    s->window->close();  // saving fails quietly
    auto again = Start(folder, "ipod-video-converter");
    QCOMPARE(again->window->state.FinishAction, RunEndAction::Nothing);
    // The failed save at close raised no prompt in the first session.
    QVERIFY(s->prompts.shown.isEmpty());
}

// QTEST_MAIN builds the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
