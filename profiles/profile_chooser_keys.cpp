// The keyboard in the profile chooser. While the chooser is open it takes these keys from
// every control of its window, before the window's own shortcuts (the preview's Space,
// Left and Right among them):
//   Up, Down (and Shift+Tab, Tab)  the previous or next cell of what shows: the page, or the
//                                  open flyout when the highlight is in it; past the end of
//                                  a paged panel the other page, as its switch turns to it
//   Right                          from a flyout's opener into the flyout, else the next
//                                  category
//   Left                           from a flyout back to its opener, else the previous
//                                  category
//   Page Up, Page Down             the previous or next category
//   Enter, Return, Space           picks the lit cell as a click does (on an opener: Right)
//   Escape                         closes as a press beside the chooser does
// Every move is a hover or a click of the pointer's own, so both leave the same state. The
// lit cell holds the keyboard focus, which tells screen readers its name.
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

#include "keys/ui_keys.h"
#include "profiles/chooser_image.h"
#include "profiles/chooser_layout.h"
#include "profiles/profile_chooser.h"

void ProfileChooser::TakeKeyboard() {
    if (QWidget* focus = window_->focusWidget(); !InChooser(focus))
        focusBefore_ = focus;
    QCoreApplication::instance()->installEventFilter(this);
    FocusLitCell();
}

void ProfileChooser::ReleaseKeyboard() {
    QCoreApplication::instance()->removeEventFilter(this);
    // The focus goes back only from the chooser: a press elsewhere has put it there.
    QWidget* focus = window_->focusWidget();
    if (focus && focus != window_ && !InChooser(focus))
        return;
    if (focusBefore_ && focusBefore_->isEnabled() && focusBefore_->isVisibleTo(window_))
        focusBefore_->setFocus(Qt::OtherFocusReason);
}

bool ProfileChooser::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!open_ || (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) ||
        !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window_->window())
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsChooserKey(*key))
        return QObject::eventFilter(watched, event);
    // Accepting the override keeps the key from the window's shortcuts.
    key->accept();
    if (type == QEvent::KeyPress)
        TakeKey(key->key(), key->isAutoRepeat());
    return true;
}

bool ProfileChooser::IsChooserKey(const QKeyEvent& key) {
    Qt::KeyboardModifiers extra = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Backtab)
        extra &= ~Qt::ShiftModifier;
    if (extra != Qt::NoModifier)
        return false;
    switch (key.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Escape:
            return true;
        default:
            return false;
    }
}

void ProfileChooser::TakeKey(int key, bool repeated) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Backtab:
            StepCell(-1);
            break;
        case Qt::Key_Down:
        case Qt::Key_Tab:
            StepCell(1);
            break;
        case Qt::Key_Left:
            if (!LeaveFlyout())
                StepCategory(-1);
            break;
        case Qt::Key_Right:
            if (!EnterFlyout())
                StepCategory(1);
            break;
        case Qt::Key_PageUp:
            StepCategory(-1);
            break;
        case Qt::Key_PageDown:
            StepCategory(1);
            break;
        case Qt::Key_Escape:
            // A held key that opened the chooser must not close or pick at once.
            if (!repeated)
                CloseChooser();
            return;
        default:
            if (!repeated)
                PickLitCell();
            break;
    }
    FocusLitCell();
}

void ProfileChooser::StepCell(int step) {
    const auto found = panels_.constFind(KeyPanel());
    if (found == panels_.cend())
        return;
    const ProfilePanel panel = found->panel;
    const bool firstPage = found->firstPage;
    const QList<int>& cells = panel.cells;
    const qsizetype at = cells.indexOf(host_->CurrentProfile());
    // With no lit cell there, Down starts from the top and Up from the bottom.
    qsizetype i = at >= 0 ? at + step : (step > 0 ? 0 : cells.size() - 1);
    for (; i >= 0 && i < cells.size(); i += step) {
        if (IsKeyStop(cells[i])) {
            HoverCell(cells[i]);
            return;
        }
    }
    // The two pages of a paged panel read as one list.
    if (IsPagedPanel(panel) && firstPage == (step > 0)) {
        SwitchPage(panel.pageSwitch);
        if (PanelVisible(panel.otherPage))
            HoverCell(EdgeCell(panel.otherPage, step > 0));
    }
}

void ProfileChooser::StepCategory(int step) {
    // The single panels have no categories.
    if (column_->isHidden())
        return;
    const int category = std::clamp(host_->CurrentCategory() + step, 1, kCategoryCount);
    if (category == host_->CurrentCategory())
        return;
    HoverSelector(category);
    HoverCell(EdgeCell(KeyPanel(), true));
}

bool ProfileChooser::EnterFlyout() {
    const int opener = host_->CurrentProfile();
    if (KindOfCell(opener) != CellKind::FlyoutOpener || !CellShowing(opener))
        return false;
    const QString flyout = FlyoutOfOpener(opener);
    if (!PanelVisible(flyout))
        return false;
    HoverCell(EdgeCell(flyout, true));
    return true;
}

bool ProfileChooser::LeaveFlyout() {
    const int current = host_->CurrentProfile();
    const int opener = FlyoutOpenerOf(current);
    // The editions that show a flyout alone have no opener to go back to.
    if (opener == 0 || !CellShowing(current) || !CellShowing(opener))
        return false;
    HoverCell(opener);
    return true;
}

void ProfileChooser::PickLitCell() {
    const int n = host_->CurrentProfile();
    // A click on an opener does nothing; the keys take it into the flyout instead.
    if (CellShowing(n) && !EnterFlyout())
        ClickCell(n);
}

QString ProfileChooser::KeyPanel() const {
    const int current = host_->CurrentProfile();
    QString page;
    for (auto it = panels_.cbegin(); it != panels_.cend(); ++it) {
        if (!PanelVisible(it.key()))
            continue;
        if (it->panel.cells.contains(current))
            return it.key();
        // A flyout beside the first video page is walked only from within.
        if (it->panel.opener == 0 || !PanelVisible(keys::kVideoPanel1))
            page = it.key();
    }
    return page;
}

int ProfileChooser::EdgeCell(const QString& panel, bool first) const {
    const QList<int> cells = panels_.value(panel).panel.cells;
    const auto stop = [](int n) { return IsKeyStop(n); };
    if (first) {
        const auto it = std::find_if(cells.cbegin(), cells.cend(), stop);
        return it != cells.cend() ? *it : 0;
    }
    const auto it = std::find_if(cells.crbegin(), cells.crend(), stop);
    return it != cells.crend() ? *it : 0;
}

bool ProfileChooser::CellShowing(int n) const {
    const ChooserImage* cell = Cell(n);
    return cell && cell->isVisibleTo(window_);
}

bool ProfileChooser::InChooser(const QWidget* widget) const {
    if (!widget)
        return false;
    if (column_->isAncestorOf(widget))
        return true;
    return std::any_of(panels_.cbegin(), panels_.cend(),
                       [&](const PanelParts& parts) { return parts.frame->isAncestorOf(widget); });
}

void ProfileChooser::FocusLitCell() {
    const int n = host_->CurrentProfile();
    if (open_ && CellShowing(n))
        Cell(n)->setFocus(Qt::OtherFocusReason);
}

void ProfileChooser::KeepFocusOutOf(QWidget* part) {
    // Without focus the keys still reach the chooser, through the window.
    if (QWidget* focus = window_->focusWidget(); focus && part->isAncestorOf(focus))
        focus->clearFocus();
}
