// The popup menus of the main window and what their items do.
#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include "app/command_states.h"
#include "app/dvd_rows.h"
#include "app/keyboard_access.h"
#include "app/main_window.h"
#include "app/maker_pages.h"
#include "app/window_run.h"
#include "desktop/desktop_actions.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"
#include "skin/skin_surface.h"

namespace {

// An item is found by its name: the given one, or else its caption.
QAction* AddItem(QMenu* menu, const QString& caption, const QString& id = QString()) {
    // The object name is what MenuAction finds the item by; without an id the caption is the name,
    // so "Run Background" is looked up by that text.
    QAction* action = menu->addAction(caption);
    action->setObjectName(id.isEmpty() ? caption : id);
    return action;
}

}  // namespace

// Each menu from make is parented to the window and registered in ui_.menus under its key, which
// PopupAt and MenuAction look up. Items without an id are named by caption, and lookups search one
// menu at a time, so the two "Exit" items do not clash.
void MainWindow::CreateMenus() {
    auto make = [this](QLatin1StringView name) {
        auto* menu = new QMenu(this);
        menu->setObjectName(name);
        ui_.menus.insert(name, menu);
        return menu;
    };

    QMenu* file = make(keys::kFileMenu);
    connect(AddItem(file, QStringLiteral("Add DVD"), keys::kAddDvdItem), &QAction::triggered, dvd_,
            &DvdRows::AddDvd);
    connect(AddItem(file, QStringLiteral("Add IFO File"), keys::kAddIfoFileItem),
            &QAction::triggered, dvd_, &DvdRows::AddIfoFiles);
    file->addSeparator();
    connect(AddItem(file, QStringLiteral("Properties"), keys::kPropertiesItem), &QAction::triggered,
            this, &MainWindow::ShowProperties);
    connect(AddItem(file, QStringLiteral("Run Background")), &QAction::triggered, run_,
            &WindowRun::RunInBackground);
    file->addSeparator();
    connect(AddItem(file, QStringLiteral("Exit")), &QAction::triggered, this, &QWidget::close);

    QMenu* dvd = make(keys::kDvdFileMenu);
    connect(AddItem(dvd, QStringLiteral("Add DVD")), &QAction::triggered, dvd_, &DvdRows::AddDvd);
    connect(AddItem(dvd, QStringLiteral("Add IFO")), &QAction::triggered, dvd_,
            &DvdRows::AddIfoFiles);
    dvd->addSeparator();
    // The DVD menu passes true as CheckAllRows' second argument and the Edit menu passes false;
    // the first argument chooses between checking and unchecking.
    connect(AddItem(dvd, QStringLiteral("Select All")), &QAction::triggered, this,
            [this] { CheckAllRows(true, true); });
    connect(AddItem(dvd, QStringLiteral("Unselect ALL")), &QAction::triggered, this,
            [this] { CheckAllRows(false, true); });
    dvd->addSeparator();
    connect(AddItem(dvd, QStringLiteral("Convert")), &QAction::triggered, this,
            [this] { run_->Start(); });
    connect(AddItem(dvd, QStringLiteral("Stop")), &QAction::triggered, this,
            [this] { run_->Stop(); });
    dvd->addSeparator();
    connect(AddItem(dvd, QStringLiteral("Exit")), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = make(keys::kEditMenu);
    connect(AddItem(edit, QStringLiteral("Remove"), keys::kRemoveItem), &QAction::triggered, this,
            &MainWindow::RemoveSelected);
    connect(AddItem(edit, QStringLiteral("Clear"), keys::kClearItem), &QAction::triggered, this,
            &MainWindow::ClearList);
    connect(AddItem(edit, QStringLiteral("Rename"), keys::kRenameItem), &QAction::triggered, this,
            &MainWindow::StartRename);
    edit->addSeparator();
    connect(AddItem(edit, QStringLiteral("Select All"), keys::kSelectAllItem), &QAction::triggered,
            this, [this] { CheckAllRows(true, false); });
    connect(AddItem(edit, QStringLiteral("Unselect All"), keys::kUnselectAllItem),
            &QAction::triggered, this, [this] { CheckAllRows(false, false); });
    // The job view's context menu reuses the Edit menu, with the point mapped from viewport to
    // global coordinates. Qt emits this signal only when the view's context menu policy is
    // Qt::CustomContextMenu.
    connect(ui_.jobView, &QWidget::customContextMenuRequested, this,
            [this, edit](QPoint p) { edit->popup(ui_.jobView->viewport()->mapToGlobal(p)); });

    QMenu* actions = make(keys::kActionsMenu);
    connect(AddItem(actions, QStringLiteral("Convert"), keys::kConvertItem), &QAction::triggered,
            this, [this] { run_->Start(); });
    connect(AddItem(actions, QStringLiteral("Pause"), keys::kPauseItem), &QAction::triggered, this,
            [this] { run_->PauseOrContinue(); });
    connect(AddItem(actions, QStringLiteral("Stop"), keys::kStopItem), &QAction::triggered, this,
            [this] { run_->Stop(); });

    QMenu* tools = make(keys::kToolsMenu);
    connect(AddItem(tools, QStringLiteral("Settings")), &QAction::triggered, this,
            &MainWindow::ShowSettingsDialog);

    // The plain and brand help menus are always both created; the help area's click command picks
    // one by edition.
    QMenu* help = make(keys::kHelpMenu);
    connect(AddItem(help, QStringLiteral("Help")), &QAction::triggered, this,
            [this] { OpenHelpAddress(editionInfo.supportAddress); });
    connect(AddItem(help, QStringLiteral("Feedback and Support")), &QAction::triggered, this,
            [this] { OpenHelpAddress(MakerPages::kContact); });
    connect(AddItem(help, QStringLiteral("About"), keys::kAboutItem), &QAction::triggered, this,
            [this] { OpenHelpAddress(MakerPages::kAbout); });

    QMenu* brandHelp = make(keys::kBrandHelpMenu);
    connect(AddItem(brandHelp, QStringLiteral("Help")), &QAction::triggered, this,
            [this] { OpenHelpAddress(editionInfo.webPageAddress); });
    connect(AddItem(brandHelp, QStringLiteral("Support")), &QAction::triggered, this,
            [this] { OpenHelpAddress(editionInfo.supportAddress); });
    connect(AddItem(brandHelp, QStringLiteral("Our Website")), &QAction::triggered, this,
            [this] { OpenHelpAddress(editionInfo.webPageAddress); });
    connect(AddItem(brandHelp, QStringLiteral("Contact us")), &QAction::triggered, this,
            [this] { OpenHelpAddress(editionInfo.supportAddress); });
    connect(AddItem(brandHelp, QStringLiteral("About")), &QAction::triggered, this,
            [this] { OpenHelpAddress(MakerPages::kAbout); });
}

// Actions made by QMenu::addAction are direct children of the menu, so only its own items are
// searched. An unknown menu or name gives nullptr.
QAction* MainWindow::MenuAction(const QString& menu, const QString& caption) const {
    QMenu* m = ui_.menus.value(menu);
    return m ? m->findChild<QAction*>(caption, Qt::FindDirectChildrenOnly) : nullptr;
}

// The position is the frame's top-left plus the offsets and is stored in lastPopupPosition_ before
// the menu pops up; an unknown menu name does nothing.
void MainWindow::PopupAt(const QString& menu, int dx, int dy) {
    QMenu* m = ui_.menus.value(menu);
    if (!m)
        return;
    lastPopupPosition_ = frameGeometry().topLeft() + QPoint(dx, dy);
    m->popup(lastPopupPosition_);
}

void MainWindow::OpenHelpAddress(const QString& address) {
    Desktop().OpenAddress(address);
}

// Computed keys shaped like "menu/item" address a menu action, split at the first slash; keys with
// no slash or a leading slash are looked up as controls. Keys whose action or control is not found
// are skipped.
void MainWindow::UpdateCommandStates() {
    CommandStateInput input;
    input.rowCount = ui_.jobView->topLevelItemCount();
    input.rowSelected = !ui_.jobView->selectedItems().isEmpty();
    input.previewing = state.Previewing;
    input.converting = state.Converting;
    const QHash<QString, bool> states = ComputeCommandStates(input);
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        if (slash > 0) {
            if (QAction* action = MenuAction(it.key().left(slash), it.key().mid(slash + 1)))
                action->setEnabled(it.value());
        } else if (QWidget* button = ControlByName(it.key())) {
            button->setEnabled(it.value());
        }
    }
    // The skin's own pause button in the preview follows the stop button.
    if (SkinObject* pause = ui_.skin->Object(keys::kPauseArea))
        pause->SetEnabled(states.value(keys::kStopPlayButton));
    // The preview's keyboard keys are refreshed last, after all the command states are set.
    UpdatePreviewKeys(*this);
}
