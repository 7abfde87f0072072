// What the pointer does in the profile chooser: hover, click, page switches,
// and the single panels of the editions devoted to one kind of output.
#include <QFrame>
#include <QWidget>
#include <algorithm>

#include "keys/ui_keys.h"
#include "profiles/chooser_image.h"
#include "profiles/chooser_layout.h"
#include "profiles/profile_chooser.h"

namespace {

constexpr int kBrandPanelLeft = 88;

bool IsBrand(const QString& edition) {
    return edition.toLower().contains(QLatin1String("valdor"));
}

}  // namespace

void ProfileChooser::HoverCell(int n) {
    switch (KindOfCell(n)) {
        case CellKind::None:
        case CellKind::Inert:
            return;
        case CellKind::FlyoutOpener:
            HoverOpener(n);
            return;
        default:
            break;
    }
    if (n == 1 || n == 6 || n == 7)
        HoverPageOneCell(n);
    else if (FlyoutOpenerOf(n) != 0)
        HoverFlyoutCell(n);
    else
        HoverOrdinaryCell(n);
}

void ProfileChooser::HoverBackdrop() {
    HoverFlyoutCell(109);
}

int ProfileChooser::MapFlyoutCellToOpener(int current) {
    const int opener = FlyoutOpenerOf(current);
    if (opener == 0)
        return current;
    // The flyout cell would otherwise still be lit when its flyout reopens.
    ShowCellPicture(current, false);
    return opener;
}

void ProfileChooser::HoverOrdinaryCell(int n) {
    const int current = host_->CurrentProfile();
    if (current == n)
        return;
    // Left for another category's panel, a flyout cell takes its opener's light with it;
    // the opener would otherwise show lit when the first video page comes back.
    if (const int opener = FlyoutOpenerOf(current); opener != 0)
        ShowCellPicture(opener, false);
    RestoreButtonImage(current);
    ShowCellPicture(n, true);
    host_->SetCurrentProfile(n);
}

void ProfileChooser::HoverFlyoutCell(int n) {
    int current = host_->CurrentProfile();
    if (current == n)
        return;
    const int opener = FlyoutOpenerOf(n);
    // Coming from the opener: its flyout stays open, the opener stays lit.
    if (opener != 0 && current == opener)
        current = FindPanel(FlyoutOfOpener(opener))->cells.first();
    RestoreButtonImage(current);
    ShowCellPicture(n, true);
    host_->SetCurrentProfile(n);
}

void ProfileChooser::HoverPageOneCell(int n) {
    int current = host_->CurrentProfile();
    if (current == n)
        return;
    current = MapFlyoutCellToOpener(current);
    RestoreButtonImage(current);
    BackdropOver(keys::kVideoPanel2);
    ShowCellPicture(n, true);
    host_->SetCurrentProfile(n);
}

void ProfileChooser::HoverOpener(int n) {
    int current = host_->CurrentProfile();
    if (current == n)
        return;
    current = MapFlyoutCellToOpener(current);
    OpenFlyout(FlyoutOfOpener(n));
    // Back from its own flyout the opener keeps the flyout open.
    if (current != n)
        RestoreButtonImage(current);
    ShowCellPicture(n, true);
    host_->SetCurrentProfile(n);
    host_->ShowPreviewPanel(true);
}

void ProfileChooser::ClickCell(int n) {
    const CellKind kind = KindOfCell(n);
    if (kind != CellKind::Profile && kind != CellKind::ClickableFiller)
        return;
    clicking_ = true;
    CloseChooser();
    clicking_ = false;
    // Single panels have no selector: the clicked cell decides the category.
    if (const int category = CategoryOfProfile(n); category > 0)
        host_->SetCurrentCategory(category);
    host_->SetCurrentProfile(n);
    host_->ProfileClicked(n);
}

void ProfileChooser::ResetCategory() {
    const int category = host_->CurrentCategory();
    if (category >= 1 && category <= kCategoryCount) {
        ShowSelectorPicture(category, false);
        for (const ProfilePanel& panel : ProfilePanels()) {
            if (panel.category == category && panel.opener == 0)
                ShowPanel(panel.name, false);
        }
    }
    BackdropOver(keys::kVideoPanel2);
    HideFlyouts();
}

void ProfileChooser::ShowCategoryPanel(int category) {
    if (category == 1) {
        ShowPanel(host_->PlaneVideo() ? keys::kVideoPanel1 : keys::kVideoPanel2, true);
        return;
    }
    if (category == 2) {
        ShowPanel(host_->PlaneAudio() ? keys::kAudioPanel1 : keys::kAudioPanel2, true);
        return;
    }
    for (const ProfilePanel& panel : ProfilePanels()) {
        const bool pageShowing = !IsPagedPanel(panel) || shownPages_.contains(panel.name);
        if (panel.category == category && panel.opener == 0 && pageShowing)
            ShowPanel(panel.name, true);
    }
}

void ProfileChooser::HoverSelector(int category) {
    if (host_->CurrentCategory() == category)
        return;
    ResetCategory();
    ShowSelectorPicture(category, true);
    host_->SetCurrentCategory(category);
    ShowCategoryPanel(category);
}

void ProfileChooser::SwitchPage(const QString& switcher) {
    const auto from = std::find_if(panels_.cbegin(), panels_.cend(), [&](const PanelParts& parts) {
        return parts.panel.pageSwitch == switcher;
    });
    if (from == panels_.cend() || !Panel(from->panel.otherPage))
        return;
    const QString page = from->panel.otherPage;
    if (page == keys::kVideoPanel2) {
        // An open flyout belongs to page 1; it must not stay over page 2.
        const int opener = MapFlyoutCellToOpener(host_->CurrentProfile());
        if (opener >= 2 && opener <= 5) {
            RestoreButtonImage(opener);
            host_->SetCurrentProfile(0);
        }
        HideFlyouts();
    }
    // The other page takes this one's place. The host keeps the video and audio pages with
    // its settings, except in the audio edition, whose pages are single panels.
    Panel(page)->move(from->frame->pos());
    const bool audioPage = page == keys::kAudioPanel1 || page == keys::kAudioPanel2;
    if (page == keys::kVideoPanel1 || page == keys::kVideoPanel2) {
        host_->SetPlaneVideo(page == keys::kVideoPanel1);
    } else if (audioPage && IsAudioEdition(host_->EditionName())) {
        LayOutSinglePanel(page);
        HideAll();
    } else if (audioPage) {
        host_->SetPlaneAudio(page == keys::kAudioPanel1);
    }
    ShowPage(page);
}

void ProfileChooser::LayOutSinglePanel(const QString& name) {
    auto it = panels_.find(name);
    if (it == panels_.end())
        return;
    PanelParts& parts = it.value();
    const int left =
        IsBrand(host_->EditionName()) ? kBrandPanelLeft : host_->SelectorPosition().x();
    parts.frame->move(left, parts.frame->y());
    if (parts.single)
        return;
    parts.single = true;
    // A flat panel with one border; the cells move up by one pixel inside it.
    parts.frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    parts.frame->setLineWidth(1);
    parts.client->setGeometry(parts.frame->rect().adjusted(1, 1, -1, -1));
    for (QWidget* child : parts.client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->x(), child->y() - 1);
}

void ProfileChooser::ShowSingleLayout(int p) {
    const EditionLayout layout = EditionLayoutOf(host_->EditionName());
    const int left =
        IsBrand(host_->EditionName()) ? kBrandPanelLeft : host_->SelectorPosition().x();
    switch (layout.kind) {
        case EditionLayoutKind::SinglePanel:
            LayOutSinglePanel(layout.panel);
            HideAll();
            ShowPanel(layout.panel, true);
            break;
        case EditionLayoutKind::FlyoutAlone: {
            HideAll();
            // A flyout with a second page opens at the page of the chosen profile.
            QString page = layout.panel;
            const QString other = panels_.value(page).panel.otherPage;
            if (!PanelHolds(page, p) && PanelHolds(other, p))
                page = other;
            if (QWidget* flyout = Panel(page)) {
                flyout->move(left, flyout->y());
                ShowPage(page);
            }
            open_ = true;
            if (PanelHolds(page, p))
                Highlight(p);
            return;
        }
        case EditionLayoutKind::NoChooser:
        case EditionLayoutKind::Full:
            HideAll();
            return;
    }
    open_ = true;
    if (PanelHolds(layout.panel, p))
        Highlight(p);
}
