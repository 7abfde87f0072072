#include "app/keyboard_access.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "app/hover_messages.h"
#include "app/main_window.h"
#include "app/source_adder.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"
#include "preview/cutter_window.h"
#include "skin/image_button.h"
#include "skin/skin_key_target.h"
#include "skin/skin_surface.h"

namespace {

// One shortcut, tied to a menu and to an item caption within that menu.
struct MenuShortcut {
    QKeySequence keys;
    QLatin1StringView menu;
    QLatin1StringView item;
};

// Where a command is in two menus, the first listed one that the edition shows acts.
std::vector<MenuShortcut> MenuShortcuts() {
    using namespace keys;
    const QKeySequence quit(QKeySequence::Quit);
    const QKeySequence selectAll(QKeySequence::SelectAll);
    const QKeySequence unselectAll(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
    const QKeySequence addDvd(Qt::CTRL | Qt::Key_D);
    const QKeySequence addIfo(Qt::CTRL | Qt::Key_I);
    const QKeySequence convert(Qt::CTRL | Qt::Key_Return);
    const QKeySequence stop(Qt::CTRL | Qt::Key_Period);
    const QKeySequence help(QKeySequence::HelpContents);
    // Each key appears once for each menu that can carry it, with the menu checked first listed
    // first. InstallMenuShortcuts gives the window's binding to the first entry whose menu is
    // shown.
    return {
        {addDvd, kDvdFileMenu, QLatin1StringView("Add DVD")},
        {addDvd, kFileMenu, kAddDvdItem},
        {addIfo, kDvdFileMenu, QLatin1StringView("Add IFO")},
        {addIfo, kFileMenu, kAddIfoFileItem},
        {QKeySequence(Qt::ALT | Qt::Key_Return), kFileMenu, kPropertiesItem},
        {QKeySequence(Qt::CTRL | Qt::Key_H), kFileMenu, QLatin1StringView("Run Background")},
        {quit, kDvdFileMenu, QLatin1StringView("Exit")},
        {quit, kFileMenu, QLatin1StringView("Exit")},
        {selectAll, kDvdFileMenu, QLatin1StringView("Select All")},
        {selectAll, kEditMenu, kSelectAllItem},
        {unselectAll, kDvdFileMenu, QLatin1StringView("Unselect ALL")},
        {unselectAll, kEditMenu, kUnselectAllItem},
        {convert, kDvdFileMenu, QLatin1StringView("Convert")},
        {convert, kActionsMenu, kConvertItem},
        {stop, kDvdFileMenu, QLatin1StringView("Stop")},
        {stop, kActionsMenu, kStopItem},
        {QKeySequence(Qt::Key_Delete), kEditMenu, kRemoveItem},
        {QKeySequence(Qt::CTRL | Qt::Key_Delete), kEditMenu, kClearItem},
        {QKeySequence(Qt::Key_F2), kEditMenu, kRenameItem},
        {QKeySequence(Qt::CTRL | Qt::Key_P), kActionsMenu, kPauseItem},
        {QKeySequence(Qt::CTRL | Qt::Key_Comma), kToolsMenu, QLatin1StringView("Settings")},
        {help, kBrandHelpMenu, QLatin1StringView("Help")},
        {help, kHelpMenu, QLatin1StringView("Help")},
    };
}

// What a screen reader calls the skin's click areas; their descriptions are their hover texts.
const QHash<QString, QString>& SpokenSkinNames() {
    using namespace keys;
    // Built once on first use and shared by every later call.
    static const QHash<QString, QString> names = {
        {kFileMenuArea, QStringLiteral("File")},
        {kDvdFileMenuArea, QStringLiteral("File")},
        {kEditMenuArea, QStringLiteral("Edit")},
        {kActionsMenuArea, QStringLiteral("Actions")},
        {kToolsMenuArea, QStringLiteral("Tools")},
        {kHelpMenuArea, QStringLiteral("Help")},
        {kMinimizeArea, QStringLiteral("Minimize")},
        {kCloseArea, QStringLiteral("Close")},
        {kAddFilesArea, QStringLiteral("Add Files")},
        {kAddFolderArea, QStringLiteral("Add Folder")},
        {kAddDvdArea, QStringLiteral("Add DVD")},
        {kAddIfoArea, QStringLiteral("Add IFO File")},
        {kRemoveArea, QStringLiteral("Remove")},
        {kClearArea, QStringLiteral("Clear")},
        {kTitleChapterArea, QStringLiteral("Show Title or Chapter")},
        {kPlayArea, QStringLiteral("Play")},
        {kPauseArea, QStringLiteral("Pause")},
        {kStopPlayArea, QStringLiteral("Stop")},
        {kCutterArea, QStringLiteral("Cut")},
        {kBrowseArea, QStringLiteral("Browse")},
        {kOpenOutputArea, QStringLiteral("Open Output Folder")},
        {kProfilesArea, QStringLiteral("Profiles")},
        {kConvertArea, QStringLiteral("Convert")},
        {kStopConversionArea, QStringLiteral("Stop Conversion")},
        {kCutterClose, QStringLiteral("Close")},
        {kCutterBack, QStringLiteral("Back")},
        {kCutterStop, QStringLiteral("Stop")},
        {kCutterForward, QStringLiteral("Forward")},
        {kCutterSetBegin, QStringLiteral("Begin")},
        {kCutterSetEnd, QStringLiteral("End")},
    };
    return names;
}

// Ties a combo's object name to its spoken name and to the message used as its description.
struct ComboName {
    QLatin1StringView combo;
    const char* spoken;
    Message hover;
};

const ComboName kComboNames[] = {
    {keys::kAudioStreamCombo, "Audio", Message::HoverAudioStream},
    {keys::kSubtitleCombo, "Subtitle", Message::HoverSubtitle},
    {keys::kSizeCombo, "Video Size", Message::HoverVideoSize},
    {keys::kVideoQualityCombo, "Video Quality", Message::HoverVideoQuality},
    {keys::kAudioQualityCombo, "Audio Quality", Message::HoverAudioQuality},
    {keys::kChannelCombo, "Channels", Message::HoverChannels},
};

// Object names of the preview's key actions.
const QString kPauseKey = QStringLiteral("key:pause");
const QString kBackKey = QStringLiteral("key:back");
const QString kForwardKey = QStringLiteral("key:forward");

QAction* AddKey(QWidget* owner, const QString& name, const QKeySequence& keys,
                std::function<void()> run) {
    // The action is a child of its owner, so UpdatePreviewKeys can find it by name among the
    // owner's direct children.
    auto* action = new QAction(owner);
    action->setObjectName(name);
    action->setShortcut(keys);
    // WindowShortcut makes the key work wherever focus is inside the owner's top-level window.
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, owner, std::move(run));
    owner->addAction(action);
    return action;
}

void InstallMenuShortcuts(MainWindow& w) {
    const bool dvd = Editions::IsDvdEdition(w.EditionTitle());
    const bool brand = Editions::IsBrandEdition(w.EditionTitle());
    // The DVD edition shows its own File menu in place of the common one, and the brand edition
    // shows its own Help menu. Any other menu counts as shown.
    auto shown = [&](QLatin1StringView menu) {
        if (menu == keys::kDvdFileMenu)
            return dvd;
        if (menu == keys::kFileMenu)
            return !dvd;
        if (menu == keys::kBrandHelpMenu)
            return brand;
        if (menu == keys::kHelpMenu)
            return !brand;
        return true;
    };
    QList<QKeySequence> taken;
    for (const MenuShortcut& s : MenuShortcuts()) {
        // Items that this edition's menus do not have are skipped.
        QAction* action = w.MenuAction(s.menu, s.item);
        if (!action)
            continue;
        // Every found item gets the key for display, even if it will not own the binding. Example:
        // in the DVD edition, Ctrl+D is added to the window through the DVD File menu's "Add DVD",
        // while the File menu's item only shows Ctrl+D.
        action->setShortcut(s.keys);
        action->setShortcutVisibleInContextMenu(true);
        // The window carries one action per key, so that a key is never ambiguous; the
        // other menu shows the key all the same.
        if (shown(s.menu) && !taken.contains(s.keys)) {
            taken << s.keys;
            action->setShortcutContext(Qt::WindowShortcut);
            w.addAction(action);
        }
    }
    // The add-files and add-folder keys are window actions with no menu item; QKeySequence::Open
    // is the platform's standard open key.
    AddKey(&w, QStringLiteral("key:addfiles"), QKeySequence::Open, [&w] { w.Adder().AddFiles(); });
    AddKey(&w, QStringLiteral("key:addfolder"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
           [&w] { w.Adder().AddFolder(); });
}

void InstallPreviewKeys(MainWindow& w) {
    // Space goes through the same skin click dispatch as a click on the pause area.
    AddKey(&w, kPauseKey, QKeySequence(Qt::Key_Space), [&w] { w.OnSkinClick(keys::kPauseArea); });
    AddKey(&w, kBackKey, QKeySequence(Qt::Key_Left), [&w] {
        // Back and forward act only when their image button is present and enabled, just as a
        // mouse click on a disabled button would do nothing.
        if (ImageButton* back = w.Button(keys::kBackButton); back && back->isEnabled())
            emit back->Clicked();
    });
    AddKey(&w, kForwardKey, QKeySequence(Qt::Key_Right), [&w] {
        if (ImageButton* next = w.Button(keys::kForwardButton); next && next->isEnabled())
            emit next->Clicked();
    });
    // Without a cutter window, only the main window's keys are installed.
    QWidget* cutter = w.Cutter();
    if (!cutter)
        return;
    // The cutter's objects are reported through the main window's dispatch, as clicks are.
    AddKey(cutter, kPauseKey, QKeySequence(Qt::Key_Space),
           [&w] { w.OnSkinClick(keys::kCutterPause); });
    AddKey(cutter, kBackKey, QKeySequence(Qt::Key_Left),
           [&w] { w.OnSkinClick(keys::kCutterBack); });
    AddKey(cutter, kForwardKey, QKeySequence(Qt::Key_Right),
           [&w] { w.OnSkinClick(keys::kCutterForward); });
    // Escape closes the cutter in the same way as its close area.
    AddKey(cutter, QStringLiteral("key:close"), QKeySequence(Qt::Key_Escape),
           [&w] { w.OnSkinClick(keys::kCutterClose); });
}

// Makes a focusable, named target for each click area of the surface that has a spoken name. The
// hover message becomes its description, or the spoken name when there is none.
void AddKeyTargets(MainWindow& w, SkinSurface* surface) {
    if (!surface)
        return;
    for (const QString& name : surface->ObjectNames()) {
        const SkinObject* object = surface->Object(name);
        const auto spoken = SpokenSkinNames().constFind(name);
        // Objects that are not click areas, and areas with no entry in the spoken-name table, get
        // no target.
        if (!object || object->Kind() != SkinObjectKind::ClickArea ||
            spoken == SpokenSkinNames().constEnd()) {
            continue;
        }
        // Where an image button lies over the area, the button is what the user reaches.
        const QPoint middle = surface->mapTo(surface->window(), object->Rect().center());
        const QList<ImageButton*> buttons = surface->window()->findChildren<ImageButton*>();
        if (std::any_of(buttons.begin(), buttons.end(), [&](const ImageButton* b) {
                // Only visible buttons that share the surface's parent and contain the area's
                // centre count.
                return !b->isHidden() && b->parentWidget() == surface->parentWidget() &&
                       b->geometry().contains(middle);
            })) {
            continue;
        }
        const std::optional<Message> hover = SkinHoverMessage(name);
        // With no hover message, the spoken name also serves as the description.
        new SkinKeyTarget(surface, name, *spoken, hover ? w.MessageText(*hover) : *spoken);
    }
}

void NameControls(MainWindow& w) {
    // Buttons with no hover message keep no accessible description.
    for (QLatin1StringView name : keys::kImageButtons) {
        ImageButton* button = w.Button(name);
        if (!button)
            continue;
        if (const std::optional<Message> hover = ButtonHoverMessage(name))
            button->setAccessibleDescription(w.MessageText(*hover));
    }
    for (const ComboName& c : kComboNames) {
        // Combos that this window lacks are skipped.
        if (QComboBox* combo = w.Combo(c.combo)) {
            combo->setAccessibleName(QLatin1String(c.spoken));
            combo->setAccessibleDescription(w.MessageText(c.hover));
        }
    }
    w.OutputEdit()->setAccessibleName(QStringLiteral("Output Folder"));
    w.OutputEdit()->setAccessibleDescription(w.MessageText(Message::HoverBrowseOutput));
    w.JobView()->setAccessibleName(QStringLiteral("File List"));
    if (QWidget* cutter = w.Cutter()) {
        if (auto* list = cutter->findChild<QTreeWidget*>())
            list->setAccessibleName(QStringLiteral("Title List"));
    }
}

// Reading order: rows from top to bottom, each from left to right.
void OrderTabStops(QWidget* window) {
    std::vector<QWidget*> stops;
    // Collects the widgets of this top-level window that take Tab focus and do not hand it to a
    // focus proxy.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->window() == window && (child->focusPolicy() & Qt::TabFocus) &&
            !child->focusProxy()) {
            stops.push_back(child);
        }
    }
    auto place = [window](const QWidget* w) { return w->mapTo(window, QPoint(0, 0)); };
    // The sort is stable, so widgets at the same height keep their child order until the row sort
    // below.
    std::stable_sort(stops.begin(), stops.end(), [&](const QWidget* a, const QWidget* b) {
        return place(a).y() < place(b).y();
    });
    // Widgets whose tops lie within 12 pixels of a row's first widget share that row. Example:
    // tops at 10, 18 and 30 give rows {10, 18} and {30}, because 30 minus 10 is 20.
    constexpr int kRowSlack = 12;
    for (size_t rowStart = 0; rowStart < stops.size();) {
        size_t rowEnd = rowStart + 1;
        while (rowEnd < stops.size() &&
               place(stops[rowEnd]).y() - place(stops[rowStart]).y() <= kRowSlack) {
            ++rowEnd;
        }
        // Within a row, widgets are ordered from left to right.
        std::stable_sort(
            stops.begin() + rowStart, stops.begin() + rowEnd,
            [&](const QWidget* a, const QWidget* b) { return place(a).x() < place(b).x(); });
        rowStart = rowEnd;
    }
    // Chains the sorted widgets, each one tabbing to the next.
    for (size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

}  // namespace

void InstallKeyboardAccess(MainWindow& w) {
    InstallMenuShortcuts(w);
    InstallPreviewKeys(w);
    AddKeyTargets(w, w.Skin());
    AddKeyTargets(w, w.CutterSkin());
    NameControls(w);
    OrderTabStops(&w);
    // The cutter is its own window, so it gets a tab chain of its own.
    if (w.Cutter())
        OrderTabStops(w.Cutter());
    // Run last so the preview keys start in the state that matches the current preview flag.
    UpdatePreviewKeys(w);
}

void UpdatePreviewKeys(MainWindow& w) {
    const bool on = w.state.Previewing;
    // The cutter may be null; it is then skipped.
    for (QWidget* owner : {static_cast<QWidget*>(&w), static_cast<QWidget*>(w.Cutter())}) {
        if (!owner)
            continue;
        for (const QString& name : {kPauseKey, kBackKey, kForwardKey}) {
            // The search is limited to direct children, so each owner only changes the actions it
            // holds itself.
            if (auto* action = owner->findChild<QAction*>(name, Qt::FindDirectChildrenOnly))
                action->setEnabled(on);
        }
    }
}
