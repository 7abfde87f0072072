/*
 * Turns session actions into input on the real main window, and converts actions to and from text.
 * Each action has a kind and a 16-bit argument whose bits choose targets, values, and key or
 * pointer. RandomActions draws kinds by weight from a seeded generator, so a seed gives a
 * repeatable list. PerformAction first lets an open popup, menu, cutter, folder chooser or dialog
 * take the action, as it would take a user's input; only when nothing is open does Perform drive
 * shortcuts, skin areas, buttons and widgets. Text and FromText give the Name:arg@delay form that
 * --replay reads back.
 */
#include "tests/gui/session/session_actions.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QtTest>
#include <array>

#include "app/main_window.h"
#include "desktop/folder_dialog.h"
#include "keys/ui_keys.h"
#include "preview/cutter_window.h"
#include "profiles/chooser_image.h"
#include "profiles/chooser_layout.h"
#include "profiles/profile_chooser.h"
#include "skin/image_button.h"
#include "skin/skin_surface.h"
#include "tests/gui/session/session_holds.h"
#include "tests/gui/session/session_world.h"
#include "tests/gui/support/recording_seams.h"
#include "tests/gui/support/window_session.h"

namespace {

struct KindInfo {
    const char* name;
    int weight;  // how often a random session does it
};

// Indexed by Kind, so its order must follow SessionAction::Kind; Text writes these names and
// FromText looks them up. The weights total 110, so AddFiles comes about 8 times in 110 and
// CloseWindow once.
constexpr std::array<KindInfo, SessionAction::KindCount> kKinds = {{
    {"AddFiles", 8},      {"AddFolder", 3},    {"AddDvd", 4},     {"AddIfo", 2},
    {"Drop", 3},          {"TitleChapter", 3}, {"SelectRow", 6},  {"ToggleCheck", 3},
    {"CheckAll", 2},      {"Rename", 2},       {"Remove", 3},     {"Clear", 3},
    {"ChooseProfile", 4}, {"ChangeChoice", 4}, {"TypeOutput", 2}, {"Convert", 8},
    {"PauseRun", 3},      {"StopRun", 4},      {"Play", 6},       {"PausePreview", 3},
    {"StopPreview", 3},   {"Step", 3},         {"DragBar", 3},    {"Snapshot", 3},
    {"OpenCutter", 3},    {"Properties", 2},   {"Settings", 2},   {"Menu", 2},
    {"Keys", 4},          {"CloseWindow", 1},  {"Wait", 5},       {"Hold", 3},
}};

using Kind = SessionAction::Kind;

// Bit 0x100 chooses the keyboard over the pointer for kinds that have both: 0x1A5 goes by key,
// 0x0A5 by pointer.
bool Keyboard(uint32_t arg) {
    return arg & 0x100;
}

// Keys go where a user's would: the widget with the focus, inside the given window.
void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Activates the window and waits up to 200 ms for it; the key is sent even when activation did
    // not happen in time.
    if (!window->isActiveWindow()) {
        window->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(window, 200));
    }
    QWidget* focus = QApplication::focusWidget();
    // The key goes to the window itself when the focus is in another window or nowhere.
    QTest::keyClick(focus && focus->window() == window ? focus : window, key, modifiers);
}

// A missing, hidden or disabled button is not pressed, as a user could not press it; the result
// says whether it was.
bool ClickButton(MainWindow& w, QLatin1StringView name) {
    ImageButton* button = w.Button(name);
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// The button where the layout has one, else the skin's own click area.
void Click(MainWindow& w, QLatin1StringView button, QLatin1StringView area) {
    // An empty button name, or a layout without that button, falls back to the skin area.
    if (button.isEmpty() || !w.Button(button))
        w.OnSkinClick(area);
    else
        ClickButton(w, button);
}

// A command as its shortcut, or as a click on its button (its area where the skin has none).
void KeyOrClick(MainWindow& w, bool byKey, Qt::Key key, Qt::KeyboardModifiers modifiers,
                QLatin1StringView button, QLatin1StringView area) {
    if (byKey)
        Key(&w, key, modifiers);
    else
        Click(w, button, area);
}

// Feeds the press, position, track and release a drag gives; the cut play bar lives on the
// cutter's skin, and the drag does nothing when that skin or the object is absent. Callers pass
// positions from 0 to 10000.
void DragBar(MainWindow& w, const QString& bar, int position) {
    SkinSurface* surface = bar == keys::kCutPlayBar ? w.CutterSkin() : w.Skin();
    SkinObject* object = surface ? surface->Object(bar) : nullptr;
    if (!object)
        return;
    w.OnSkinMouseDown(bar, Qt::LeftButton, {});
    object->SetSliderPosition(position);
    w.OnSkinScrollTrack(bar, position);
    w.OnSkinMouseUp(bar, Qt::LeftButton, {});
}

// Only visible, enabled items that are neither separators nor submenus count. With none, or when
// arg % 3 is 0, the menu closes with Escape. Otherwise arg / 3 picks the item: arg 7 with four
// items picks items[2 % 4], the third.
QString AnswerMenu(QMenu* menu, uint32_t arg) {
    QList<QAction*> items;
    for (QAction* a : menu->actions())
        if (a->isVisible() && a->isEnabled() && !a->isSeparator() && !a->menu())
            items << a;
    if (items.isEmpty() || arg % 3 == 0) {
        QTest::keyClick(menu, Qt::Key_Escape);
        return QStringLiteral("menu: Escape");
    }
    QAction* item = items[static_cast<int>((arg / 3) % items.size())];
    menu->setActiveAction(item);
    QTest::keyClick(menu, Qt::Key_Return);
    return QStringLiteral("menu: ") + item->text();
}

// arg % 5 picks one of the four folders, or Escape on 4: arg 6 chooses the clip folder, arg 9
// escapes.
QString AnswerFolderChooser(FolderDialog* dialog, const SessionWorld& world, uint32_t arg) {
    const QStringList folders = {world.DiscFolder(), world.ClipFolder(), world.EmptyFolder(),
                                 world.Root() + "/media"};
    if (arg % 5 == 4) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        return QStringLiteral("folder chooser: Escape");
    }
    const QString folder = folders[arg % 5];
    dialog->SelectFolder(folder);
    dialog->ConfirmSelection();
    return QStringLiteral("folder chooser: ") + folder;
}

// Nine answers by arg % 9; a drag takes its position from (arg / 9) % 10001, the same range as the
// main play bar.
QString AnswerCutter(MainWindow& w, CutterWindow* cutter, uint32_t arg) {
    switch (arg % 9) {
        case 0:
            w.OnSkinClick(keys::kCutterSetBegin);
            return QStringLiteral("cutter: begin");
        case 1:
            w.OnSkinClick(keys::kCutterSetEnd);
            return QStringLiteral("cutter: end");
        case 2:
            Key(cutter, Qt::Key_Left);
            return QStringLiteral("cutter: Left");
        case 3:
            Key(cutter, Qt::Key_Right);
            return QStringLiteral("cutter: Right");
        case 4:
            Key(cutter, Qt::Key_Space);
            return QStringLiteral("cutter: Space");
        case 5:
            DragBar(w, keys::kCutPlayBar, static_cast<int>((arg / 9) % 10001));
            return QStringLiteral("cutter: drag");
        case 6:
            w.OnSkinClick(keys::kCutterStop);
            return QStringLiteral("cutter: stop");
        case 7:
            w.OnSkinClick(keys::kCutterClose);
            return QStringLiteral("cutter: close");
        default:
            Key(cutter, Qt::Key_Escape);
            return QStringLiteral("cutter: Escape");
    }
}

// What is open over the window takes the action, as it takes a user's input.
std::optional<QString> AnswerOpenWindow(ActionTarget& t, uint32_t arg) {
    // A popup is checked before any modal window, since it sits above it and takes the input
    // first.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        if (auto* menu = qobject_cast<QMenu*>(popup))
            return AnswerMenu(menu, arg);
        QTest::keyClick(popup, Qt::Key_Escape);
        return QStringLiteral("popup: Escape");
    }
    QWidget* modal = QApplication::activeModalWidget();
    // Nothing open means the action goes on to Perform.
    if (!modal)
        return std::nullopt;
    // The cutter is matched before the generic dialog case, so it gets its own answers instead of
    // OK or Escape.
    if (modal == t.window.Cutter())
        return AnswerCutter(t.window, t.window.Cutter(), arg);
    if (auto* folder = qobject_cast<FolderDialog*>(modal))
        return AnswerFolderChooser(folder, t.world, arg);
    // Other dialogs are accepted when arg % 3 is 0 and escaped otherwise.
    if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && arg % 3 == 0) {
        dialog->accept();
        return QStringLiteral("dialog: OK");
    }
    QTest::keyClick(modal, Qt::Key_Escape);
    return QStringLiteral("dialog: Escape");
}

void SelectRow(MainWindow& w, uint32_t arg) {
    QTreeWidget* view = w.JobView();
    const int rows = view->topLevelItemCount();
    // Nothing happens with no rows or a hidden list.
    if (rows == 0 || !view->isVisible())
        return;
    // By key, an odd arg moves down and an even one up from the current row.
    if (Keyboard(arg)) {
        view->setFocus();
        Key(&w, arg & 1 ? Qt::Key_Down : Qt::Key_Up);
        return;
    }
    // By pointer, arg % rows picks the row, 12 with five rows giving row 2; it is scrolled into
    // view first so its rect lies inside the viewport.
    QTreeWidgetItem* item = view->topLevelItem(static_cast<int>(arg % rows));
    view->scrollToItem(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
}

void Rename(MainWindow& w, uint32_t arg) {
    static const QStringList names = {QStringLiteral("Renamed"), QString(), QStringLiteral("a/b:c"),
                                      QStringLiteral("it's \"new\"")};
    // F2 opens the rename editor; when no editor shows, the action stops here.
    Key(&w, Qt::Key_F2);
    QLineEdit* edit = w.RenameEdit();
    if (!edit || !edit->isVisible())
        return;
    edit->setFocus();
    edit->selectAll();
    // The names include an empty one, one with a slash and colon, and one with quotes; bit 0x200
    // cancels with Escape instead of confirming with Return.
    QTest::keyClicks(edit, names[static_cast<int>(arg % names.size())]);
    QTest::keyClick(edit, arg & 0x200 ? Qt::Key_Escape : Qt::Key_Return);
}

void ChooseProfile(MainWindow& w, uint32_t arg) {
    w.OnSkinClick(keys::kProfilesArea);
    ProfileChooser* chooser = w.Chooser();
    if (!chooser || !chooser->IsOpen())
        return;
    if (Keyboard(arg)) {
        // A few moves through cells, flyouts, pages and categories, then pick or close.
        const std::array<Qt::Key, 6> moves = {Qt::Key_Up,    Qt::Key_Down,   Qt::Key_Left,
                                              Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown};
        // One to six moves, 1 + (arg >> 9) % 6: arg 0x700 makes four. Each move's key comes from
        // arg shifted by step + 1, and the moves stop early once the chooser closes.
        for (uint32_t step = 0, count = 1 + (arg >> 9) % 6; step < count && chooser->IsOpen();
             ++step)
            Key(&w, moves[(arg >> (step + 1)) % moves.size()]);
        // A chooser still open after the moves is closed by Escape for an odd arg and picked by
        // Return for an even one.
        if (chooser->IsOpen())
            Key(&w, arg & 1 ? Qt::Key_Escape : Qt::Key_Return);
        return;
    }
    // By pointer, arg % 8 is 0 for Escape and 1 for a click on the job list; the other values go
    // on to hover and click.
    if (arg % 8 == 0) {
        Key(&w, Qt::Key_Escape);
        return;
    }
    if (arg % 8 == 1) {
        QTest::mouseClick(w.JobView()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        return;
    }
    // Hovers a category selector from 1 to kCategoryCount chosen by arg / 8, when it shows.
    if (ChooserImage* selector = chooser->Selector(1 + (arg / 8) % kCategoryCount);
        selector && selector->isVisible())
        QTest::mouseMove(selector, selector->rect().center());
    // When arg % 8 is 2, the first visible page switch is also clicked before a cell is chosen.
    if (arg % 8 == 2) {
        for (const ProfilePanel& panel : ProfilePanels())
            if (ChooserImage* page = chooser->PageSwitch(panel.pageSwitch);
                page && page->isVisible()) {
                QTest::mouseClick(page, Qt::LeftButton);
                break;
            }
    }
    // Then a visible cell chosen by arg / 64 is hovered and clicked; nothing when no cell shows.
    QList<ChooserImage*> cells;
    for (int n = 1; n <= kLastCell; ++n)
        if (ChooserImage* cell = chooser->Cell(n); cell && cell->isVisible())
            cells << cell;
    if (cells.isEmpty())
        return;
    ChooserImage* cell = cells[static_cast<int>((arg / 64) % cells.size())];
    QTest::mouseMove(cell, cell->rect().center());
    QTest::mouseClick(cell, Qt::LeftButton);
}

void ChangeChoice(MainWindow& w, uint32_t arg) {
    const std::array<QLatin1StringView, 6> names = {
        keys::kSizeCombo,    keys::kVideoQualityCombo, keys::kAudioQualityCombo,
        keys::kChannelCombo, keys::kAudioStreamCombo,  keys::kSubtitleCombo};
    // Starts at combo arg % 6 and tries the next ones in turn, acting only on the first that is
    // visible, enabled and not empty; nothing when none is.
    for (size_t i = 0; i < names.size(); ++i) {
        QComboBox* combo = w.Combo(names[(arg + i) % names.size()]);
        if (!combo || !combo->isVisible() || !combo->isEnabled() || combo->count() == 0)
            continue;
        if (Keyboard(arg)) {
            combo->setFocus();
            Key(&w, arg & 0x200 ? Qt::Key_Up : Qt::Key_Down);
        } else {
            // arg / 8 picks the index, so it varies apart from the low bits that picked the combo.
            combo->setCurrentIndex(static_cast<int>((arg / 8) % combo->count()));
        }
        return;
    }
}

void TypeOutput(MainWindow& w, const SessionWorld& world, uint32_t arg) {
    // The texts include an empty one, a deep folder not yet there, a path that is a plain file,
    // and one with quotes.
    const QStringList texts = {world.OutputRoot(), world.OutputRoot() + "/new folder/deeper",
                               QString(), world.PlainFileInOutput(),
                               world.OutputRoot() + "/it's \"out\""};
    QLineEdit* edit = w.OutputEdit();
    if (!edit || !edit->isVisible() || !edit->isEnabled())
        return;
    // Select all and Backspace clear the field first, so the empty choice leaves it empty before
    // Return confirms.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, texts[static_cast<int>(arg % texts.size())]);
    QTest::keyClick(edit, Qt::Key_Return);
}

QString FirstDiscIfo(const SessionWorld& world, uint32_t arg) {
    // Bit 0 picks VTS_02_0.IFO over VTS_01_0.IFO.
    return world.DiscFolder() + (arg & 1 ? QStringLiteral("/VIDEO_TS/VTS_02_0.IFO")
                                         : QStringLiteral("/VIDEO_TS/VTS_01_0.IFO"));
}

void Perform(ActionTarget& t, const SessionAction& action) {
    MainWindow& w = t.window;
    const uint32_t arg = action.arg;
    const bool byKey = Keyboard(arg);
    switch (action.kind) {
        // Each low bit adds the source of that index, and bit 0x20 adds a path that does not
        // exist; with no bit set the first source is used, so the chooser always has a file to
        // give.
        case Kind::AddFiles: {
            QStringList files;
            const QStringList sources = t.world.Sources();
            for (int i = 0; i < sources.size(); ++i)
                if (arg & (1u << i))
                    files << sources[i];
            if (arg & 0x20)
                files << t.world.Root() + "/gone away.mp4";
            // The answer is set before the command, so the file chooser the command opens gets it.
            t.prompts.filesToChoose = files.isEmpty() ? QStringList{sources.first()} : files;
            if (byKey)
                Key(&w, Qt::Key_O, Qt::ControlModifier);
            else
                w.OnSkinClick(keys::kAddFilesArea);
            return;
        }
        case Kind::AddFolder:
            if (byKey)
                Key(&w, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
            else
                w.OnSkinClick(keys::kAddFolderArea);
            return;
        case Kind::AddDvd:
            KeyOrClick(w, byKey, Qt::Key_D, Qt::ControlModifier, keys::kAddDvdButton,
                       keys::kAddDvdArea);
            return;
        case Kind::AddIfo:
            t.prompts.filesToChoose = {FirstDiscIfo(t.world, arg)};
            KeyOrClick(w, byKey, Qt::Key_I, Qt::ControlModifier, keys::kAddIfoButton,
                       keys::kAddIfoArea);
            return;
        case Kind::Drop: {
            // arg % 5 picks a source, a folder or an IFO; the source index and the IFO bit come
            // from arg / 8, so they vary apart from that choice. value() gives an empty path for
            // an index past the sources. For example, arg 19 drops the VTS_01 IFO, since 19 % 5 is
            // 4 and 19 / 8 is even.
            const QStringList choices = {t.world.Sources().value(static_cast<int>(arg / 8 % 5)),
                                         t.world.ClipFolder(), t.world.DiscFolder(),
                                         t.world.EmptyFolder(), FirstDiscIfo(t.world, arg / 8)};
            DropPaths(w, {choices[static_cast<int>(arg % choices.size())]});
            return;
        }
        case Kind::TitleChapter:
            Click(w, keys::kTitleChapterButton, keys::kTitleChapterArea);
            return;
        case Kind::SelectRow:
            SelectRow(w, arg);
            return;
        case Kind::ToggleCheck:
            // Space toggles the check only when the list shows and has a current row.
            if (w.JobView()->isVisible() && w.JobView()->currentItem()) {
                w.JobView()->setFocus();
                Key(&w, Qt::Key_Space);
            }
            return;
        case Kind::CheckAll:
            // An odd arg presses Ctrl+A, an even one Ctrl+Shift+A.
            Key(&w, Qt::Key_A,
                arg & 1 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
            return;
        case Kind::Rename:
            Rename(w, arg);
            return;
        case Kind::Remove:
            if (byKey) {
                w.JobView()->setFocus();
                Key(&w, Qt::Key_Delete);
            } else {
                Click(w, keys::kRemoveButton, keys::kRemoveArea);
            }
            return;
        case Kind::Clear:
            KeyOrClick(w, byKey, Qt::Key_Delete, Qt::ControlModifier, keys::kClearButton,
                       keys::kClearArea);
            return;
        case Kind::ChooseProfile:
            ChooseProfile(w, arg);
            return;
        case Kind::ChangeChoice:
            ChangeChoice(w, arg);
            return;
        case Kind::TypeOutput:
            TypeOutput(w, t.world, arg);
            return;
        case Kind::Convert:
            KeyOrClick(w, byKey, Qt::Key_Return, Qt::ControlModifier, keys::kStartButton,
                       keys::kConvertArea);
            return;
        case Kind::PauseRun:
            if (byKey)
                Key(&w, Qt::Key_P, Qt::ControlModifier);
            else
                ClickButton(w, keys::kPauseButton);
            return;
        case Kind::StopRun:
            KeyOrClick(w, byKey, Qt::Key_Period, Qt::ControlModifier, keys::kStopConversionButton,
                       keys::kStopConversionArea);
            return;
        case Kind::Play:
            Click(w, keys::kPlayButton, keys::kPlayArea);
            return;
        case Kind::PausePreview:
            if (byKey)
                Key(&w, Qt::Key_Space);
            else
                w.OnSkinClick(keys::kPauseArea);
            return;
        case Kind::StopPreview:
            Click(w, keys::kStopPlayButton, keys::kStopPlayArea);
            return;
        case Kind::Step:
            if (byKey)
                Key(&w, arg & 1 ? Qt::Key_Right : Qt::Key_Left);
            else
                ClickButton(w, arg & 1 ? keys::kForwardButton : keys::kBackButton);
            return;
        case Kind::DragBar:
            DragBar(w, keys::kPlayBar, static_cast<int>(arg % 10001));
            return;
        case Kind::Snapshot:
            ClickButton(w, keys::kSnapshotButton);
            return;
        case Kind::OpenCutter:
            Click(w, keys::kCutButton, keys::kCutterArea);
            return;
        case Kind::Properties:
            // The menu item is triggered only by pointer and only when enabled; otherwise
            // Alt+Return is pressed.
            if (QAction* item = w.MenuAction(keys::kFileMenu, keys::kPropertiesItem);
                !byKey && item && item->isEnabled())
                item->trigger();
            else
                Key(&w, Qt::Key_Return, Qt::AltModifier);
            return;
        case Kind::Settings:
            if (byKey)
                Key(&w, Qt::Key_Comma, Qt::ControlModifier);
            else
                ClickButton(w, keys::kSettingsButton);
            return;
        case Kind::Menu: {
            const std::array<QLatin1StringView, 6> areas = {
                keys::kFileMenuArea,    keys::kDvdFileMenuArea, keys::kEditMenuArea,
                keys::kActionsMenuArea, keys::kToolsMenuArea,   keys::kHelpMenuArea};
            w.OnSkinClick(areas[arg % areas.size()]);
            return;
        }
        case Kind::Keys: {
            const std::array<Qt::Key, 9> keysToPress = {
                Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape,
                Qt::Key_Up,  Qt::Key_Down,    Qt::Key_Left,  Qt::Key_Right};
            Key(&w, keysToPress[arg % keysToPress.size()]);
            return;
        }
        case Kind::CloseWindow:
            // Bit 0 sets the answer before closing, so any confirmation the close asks for gets
            // it.
            t.prompts.confirmAnswer = arg & 1;
            if (byKey)
                Key(&w, Qt::Key_Q, Qt::ControlModifier);
            else
                w.close();
            return;
        // These kinds do nothing here; a hold never reaches Perform, since PerformAction handles
        // it first.
        case Kind::Hold:  // done by PerformAction, which logs what it held
        case Kind::Wait:
        case Kind::KindCount:
            return;
    }
}

}  // namespace

QString SessionAction::Text() const {
    // Writes Name:arg@delay, as in AddFiles:3@0, which FromText reads back.
    return QStringLiteral("%1:%2@%3").arg(QLatin1String(kKinds[kind].name)).arg(arg).arg(delayMs);
}

std::optional<SessionAction> SessionAction::FromText(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\w+):(\\d+)@(\\d+)$"));
    // The whole trimmed text must match; an unknown name also gives nullopt. A number too large
    // for its type reads as 0, as QString's toUInt and toInt do on overflow.
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    for (int k = 0; k < KindCount; ++k)
        if (m.captured(1) == QLatin1String(kKinds[k].name))
            return SessionAction{static_cast<Kind>(k), m.captured(2).toUInt(),
                                 m.captured(3).toInt()};
    return std::nullopt;
}

QString ActionsText(const SessionActions& actions) {
    QStringList parts;
    for (const SessionAction& a : actions)
        parts << a.Text();
    return parts.join(' ');
}

// One unreadable part rejects the whole text; empty text gives an empty list, not nullopt.
std::optional<SessionActions> ActionsFromText(const QString& text) {
    SessionActions actions;
    for (const QString& part :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const std::optional<SessionAction> a = SessionAction::FromText(part);
        if (!a)
            return std::nullopt;
        actions.push_back(*a);
    }
    return actions;
}

SessionActions RandomActions(uint64_t seed, int count) {
    // The seed fixes the list: the same seed and count give the same actions with the same
    // standard library.
    std::mt19937_64 random(seed);
    std::vector<int> weights;
    for (const KindInfo& k : kKinds)
        weights.push_back(k.weight);
    std::discrete_distribution<int> kind(weights.begin(), weights.end());
    std::uniform_int_distribution<uint32_t> arg;
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> shortDelay(1, 400);
    std::uniform_int_distribution<int> longDelay(400, 1500);
    SessionActions actions;
    for (int i = 0; i < count; ++i) {
        SessionAction a;
        a.kind = static_cast<Kind>(kind(random));
        // Only the low 16 bits are kept, which covers bits 0x100 and 0x200 and every shift the
        // helpers use.
        a.arg = arg(random) & 0xffff;
        const int p = percent(random);
        // A third come at once, while the previous one may still be working.
        a.delayMs = p < 30 ? 0 : p < 80 ? shortDelay(random) : longDelay(random);
        actions.push_back(a);
    }
    return actions;
}

// The returned text is the session's log line for this action. A closed window takes no action.
QString PerformAction(ActionTarget& target, const SessionAction& action) {
    if (!target.window.isVisible())
        return QStringLiteral("(window closed)");
    // A hold is no user's action: it lands whatever dialog is open.
    if (action.kind == SessionAction::Hold)
        return target.holds ? target.holds->Hold(action.arg) : action.Text();
    // An open window takes the action instead of the main window.
    if (std::optional<QString> answered = AnswerOpenWindow(target, action.arg))
        return *answered;
    Perform(target, action);
    return action.Text();
}
