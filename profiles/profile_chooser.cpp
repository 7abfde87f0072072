/*
 * Builds and drives the profile chooser's widgets: a backdrop, the selector column, and one frame
 * of cells for each panel the edition uses, all created under the window and hidden at first.
 * OpenChooser records the host's current profile and category, shows the column, then shows the
 * page and flyout that OpeningFor names and highlights the profile. CloseChooser resets
 * highlighted pictures, hides everything, and puts the recorded profile back unless a click is in
 * progress. Of each paged pair, the page that shows is kept in shownPages_, and ShowPage swaps the
 * pair. The host supplies positions, the edition name, the program folder and the current
 * selection.
 */
#include "profiles/profile_chooser.h"

#include <QDir>
#include <QFrame>
#include <QWidget>

#include "keys/ui_keys.h"
#include "profiles/chooser_image.h"
#include "profiles/chooser_layout.h"

namespace {

// This is only the backdrop's starting place; ShowBackdrop moves it over whatever panel it is set
// to cover.
constexpr QPoint kDesignedBackdrop(214, 89);

// These are the same cells 2..5 that FlyoutOfOpener maps to flyouts.
bool IsOpenerCell(int n) {
    return n >= 2 && n <= 5;
}

}  // namespace

ProfileChooser::ProfileChooser(QWidget* window, std::unique_ptr<ChooserHost> host, QWidget* column)
    : QObject(window), window_(window), host_(std::move(host)) {
    // Made first, so that it lies under everything else of the chooser.
    back_ = new QWidget(window);
    back_->setObjectName(keys::kChooserBackdropPanel);
    // The width is the flyout width (311), so the backdrop covers a flyout as well as a 310-wide
    // page.
    back_->setGeometry(QRect(kDesignedBackdrop, QSize(kChooserFlyoutWidth, kChooserPanelHeight)));
    auto* backImage = new ChooserImage(keys::kChooserBackdropImage, back_);
    backImage->setGeometry(back_->rect());
    backImage->ShowPicture(PicturePath(QStringLiteral("images/main/back.bmp")));
    connect(backImage, &ChooserImage::Entered, this, &ProfileChooser::HoverBackdrop);
    back_->hide();

    BuildSelectorColumn(window, column);
    // The flyouts come after the pages: they stack above them.
    for (const ProfilePanel& panel : EditionPanels(host_->EditionName()))
        BuildPanel(window, panel);
}

ProfileChooser::~ProfileChooser() = default;

QString ProfileChooser::PicturePath(const QString& relative) const {
    return QDir(host_->ProgramFolder()).filePath(relative);
}

void ProfileChooser::BuildSelectorColumn(QWidget* window, QWidget* column) {
    // A column handed in by the caller is reused and only sized and filled; without one, a plain
    // widget is made under the window.
    column_ = column ? column : new QWidget(window);
    column_->setObjectName(keys::kChooserColumn);
    column_->setGeometry(
        QRect(host_->SelectorPosition(), QSize(kSelectorColumnWidth, kChooserPanelHeight)));
    for (int c = 1; c <= kCategoryCount; ++c) {
        auto* selector = new ChooserImage(CategorySelectorName(c), column_);
        selector->setGeometry(0, SelectorTop(c), kSelectorColumnWidth, SelectorHeight(c));
        connect(selector, &ChooserImage::Entered, this, [this, c] { HoverSelector(c); });
        selectors_[c] = selector;
        // Each selector starts with its plain picture; OpenChooser lights the one of the opening
        // category.
        ShowSelectorPicture(c, false);
    }
    auto* footer = new ChooserImage(keys::kSelectorFooterImage, column_);
    // The footer takes the column's bottom 6 pixels, from y = 352 to 358.
    footer->setGeometry(0, kChooserPanelHeight - kSelectorFooterHeight, kSelectorColumnWidth,
                        kSelectorFooterHeight);
    footer->ShowPicture(PicturePath(QStringLiteral("images/main/footer.bmp")));
    column_->hide();
}

void ProfileChooser::BuildPanel(QWidget* window, const ProfilePanel& panel) {
    PanelParts parts;
    parts.panel = panel;
    parts.frame = new QFrame(window);
    parts.frame->setObjectName(panel.name);
    // A panel with an opener is a flyout and is one pixel wider than a page (311 against 310).
    const int width = panel.opener != 0 ? kChooserFlyoutWidth : kChooserPanelWidth;
    parts.frame->setGeometry(QRect(host_->PanelPosition(), QSize(width, kChooserPanelHeight)));
    parts.frame->setFrameStyle(QFrame::NoFrame);
    parts.frame->setAutoFillBackground(true);
    QPalette palette = parts.frame->palette();
    palette.setColor(QPalette::Window, Qt::white);
    // The single-panel look draws its one border in the cells' outline colour.
    palette.setColor(QPalette::WindowText, QColor(0xa9, 0xb4, 0xc1));
    parts.frame->setPalette(palette);
    parts.client = new QWidget(parts.frame);
    parts.client->setGeometry(parts.frame->rect());

    for (const CellPlace& place : CellPlaces(panel)) {
        const int n = place.cell;
        auto* cell = new ChooserImage(QStringLiteral("btim_%1").arg(n), parts.client);
        cell->setGeometry(0, place.top, width, place.height);
        // Screen readers name a cell as the profile field will; the keys reach it.
        cell->setAccessibleName(ProfileNameOf(n));
        // Only profiles and openers take focus, and only by click; fillers and inert cells get no
        // such policy, so the keys pass them over.
        if (IsKeyStop(n))
            cell->setFocusPolicy(Qt::ClickFocus);
        connect(cell, &ChooserImage::Entered, this, [this, n] { HoverCell(n); });
        connect(cell, &ChooserImage::Clicked, this, [this, n] { ClickCell(n); });
        cells_[n] = cell;
        // The picture set is stored per cell so that CellPicture can find it later. If two panels
        // held one cell, the later panel would own both slots.
        cellPictures_[n] = panel.pictures;
        ShowCellPicture(n, false);
    }
    if (IsPagedPanel(panel))
        BuildPageStrip(parts);
    // Of a paged pair, the page built first shows until the other is turned to.
    if (IsPagedPanel(panel) && !shownPages_.contains(panel.otherPage))
        shownPages_.insert(panel.name);
    // This is true only when the partner page has not been built yet.
    parts.firstPage = IsPagedPanel(panel) && !panels_.contains(panel.otherPage);
    parts.frame->hide();
    panels_.insert(panel.name, parts);
}

void ProfileChooser::BuildPageStrip(const PanelParts& parts) {
    // This drops the first three characters of the panel name; the rest names the strip picture.
    const QString page = parts.panel.name.mid(3);  // "video1"
    // The strip's top is 358 - 17 = 341.
    const int top = kChooserPanelHeight - kChooserStripHeight;
    auto* strip = new ChooserImage(QStringLiteral("strip_") + page, parts.client);
    strip->setGeometry(0, top, kChooserStripPictureWidth, kChooserStripHeight);
    strip->ShowPicture(PicturePath(QStringLiteral("images/sub/strip_%1.bmp").arg(page)));

    const QString name = parts.panel.pageSwitch;
    auto* switcher = new ChooserImage(name, parts.client);
    // The switch sits against the frame's right edge: at x = 239 in a 310-wide page and at x = 240
    // in a 311-wide flyout.
    switcher->setGeometry(parts.frame->width() - kChooserSwitchWidth, top, kChooserSwitchWidth,
                          kChooserStripHeight);
    switcher->setCursor(Qt::PointingHandCursor);
    const QString normal = PicturePath(QStringLiteral("images/sub/%1.bmp").arg(name));
    const QString lit = PicturePath(QStringLiteral("images/sub/%1on.bmp").arg(name));
    switcher->ShowPicture(normal);
    // Hovering shows the "on" picture; leaving shows the plain one again.
    connect(switcher, &ChooserImage::Entered, switcher,
            [switcher, lit] { switcher->ShowPicture(lit); });
    connect(switcher, &ChooserImage::Left, switcher,
            [switcher, normal] { switcher->ShowPicture(normal); });
    connect(switcher, &ChooserImage::Clicked, this, [this, name] { SwitchPage(name); });
    switches_.insert(name, switcher);
}

QWidget* ProfileChooser::Panel(const QString& name) const {
    return panels_.value(name).frame;
}

ChooserImage* ProfileChooser::Cell(int n) const {
    // Numbers outside 1..kLastCell give null, so ShowCellPicture does nothing for them.
    return n >= 1 && n <= kLastCell ? cells_[n] : nullptr;
}

QString ProfileChooser::CellPicture(int n, bool highlighted) const {
    return n >= 1 && n <= kLastCell ? CellImagePath(n, highlighted, cellPictures_[n]) : QString();
}

bool ProfileChooser::PanelHolds(const QString& name, int n) const {
    return panels_.contains(name) && panels_.value(name).panel.cells.contains(n);
}

ChooserImage* ProfileChooser::Selector(int category) const {
    return category >= 1 && category <= kCategoryCount ? selectors_[category] : nullptr;
}

void ProfileChooser::ShowCellPicture(int n, bool highlighted) {
    if (ChooserImage* cell = Cell(n))
        cell->ShowPicture(PicturePath(CellPicture(n, highlighted)));
}

void ProfileChooser::ShowSelectorPicture(int category, bool highlighted) {
    if (ChooserImage* selector = Selector(category))
        selector->ShowPicture(PicturePath(SelectorImagePath(category, highlighted)));
}

void ProfileChooser::ShowPanel(const QString& name, bool visible) {
    QFrame* frame = panels_.value(name).frame;
    if (!frame)
        return;
    // The focus is moved out of the frame before it is hidden, not after.
    if (!visible)
        KeepFocusOutOf(frame);
    frame->setVisible(visible);
    // Raising puts the frame above its siblings, so a flyout shown after a page lies over it.
    if (visible)
        frame->raise();
}

void ProfileChooser::ShowPage(const QString& page) {
    // A page without a partner is only shown. A page with a partner hides the partner and takes
    // its place in shownPages_.
    if (const QString other = panels_.value(page).panel.otherPage; !other.isEmpty()) {
        ShowPanel(other, false);
        shownPages_.remove(other);
        shownPages_.insert(page);
    }
    ShowPanel(page, true);
}

bool ProfileChooser::PanelVisible(const QString& name) const {
    const QFrame* frame = panels_.value(name).frame;
    return frame && !frame->isHidden();
}

QRect ProfileChooser::PanelRect(const QString& name) const {
    const QFrame* frame = panels_.value(name).frame;
    return frame ? frame->geometry() : QRect();
}

void ProfileChooser::ShowBackdrop(bool visible, int left, int top, int width, int height) {
    host_->SetBackdrop(visible, QRect(left, top, width, height));
    back_->move(left, top);
    back_->setVisible(visible);
}

void ProfileChooser::BackdropOver(const QString& panel) {
    const QRect r = PanelRect(panel);
    ShowBackdrop(true, r.left(), r.top(), r.width(), r.height());
}

void ProfileChooser::HideAll() {
    // The backdrop keeps its geometry and is only hidden.
    ShowBackdrop(false, back_->x(), back_->y(), back_->width(), back_->height());
    KeepFocusOutOf(column_);
    column_->hide();
    for (const PanelParts& parts : std::as_const(panels_)) {
        KeepFocusOutOf(parts.frame);
        parts.frame->hide();
    }
}

void ProfileChooser::HideFlyouts() {
    // Every opener's flyout is hidden. FlyoutOfOpener gives an empty name for other cells, and
    // ShowPanel ignores names it has no frame for.
    for (int opener = 2; opener <= 5; ++opener)
        ShowPanel(FlyoutOfOpener(opener), false);
}

void ProfileChooser::OpenFlyout(const QString& flyout) {
    QFrame* frame = panels_.value(flyout).frame;
    if (!frame)
        return;
    // A flyout is placed level with the first video page, shifted right by the host's offset.
    const QRect page = PanelRect(keys::kVideoPanel1);
    frame->move(page.left() + host_->FlyoutOffset(), page.top());
    ShowPanel(flyout, true);
}

void ProfileChooser::RestoreButtonImage(int p) {
    // Only while the column is shown does the backdrop move: over the MPEG flyout for an opener,
    // otherwise over the second video page.
    if (!column_->isHidden())
        BackdropOver(IsOpenerCell(p) ? keys::kMpegFlyout : keys::kVideoPanel2);
    if (IsOpenerCell(p))
        ShowPanel(FlyoutOfOpener(p), false);
    ShowCellPicture(p, false);
}

void ProfileChooser::ShowProfileChooser(int p) {
    OpenChooser(p);
    // open_ stays false when a conversion refused the opening, so the keyboard is taken only if
    // the chooser really opened.
    if (open_)
        TakeKeyboard();
}

void ProfileChooser::OpenChooser(int p) {
    if (host_->Converting()) {
        host_->RefuseDuringConversion();
        return;
    }
    // A second opening starts again from the chosen profile.
    if (open_)
        CloseChooser();
    // These are recorded before any hover can change them, so CloseChooser can put them back.
    openedProfile_ = host_->CurrentProfile();
    openedCategory_ = host_->CurrentCategory();
    const QString edition = host_->EditionName();
    // An edition whose name contains this marker, in any case, hides the preview panel unless a
    // preview is running.
    if (!host_->Previewing() && edition.toLower().contains(QLatin1String("valdor")))
        host_->ShowPreviewPanel(false);
    // Editions with any layout other than Full leave here for ShowSingleLayout, before the column
    // is shown or open_ is set.
    if (EditionLayoutOf(edition).kind != EditionLayoutKind::Full) {
        ShowSingleLayout(p);
        return;
    }

    BackdropOver(keys::kVideoPanel2);
    ResetCategory();
    // The backdrop is raised first and the column after it, so the column lies above the backdrop.
    back_->raise();
    column_->show();
    column_->raise();
    open_ = true;
    const ChooserOpening opening = OpeningFor(p);
    if (opening.panel.isEmpty()) {
        // No panel: every selector must answer the pointer.
        host_->SetCurrentCategory(0);
        return;
    }
    ShowSelectorPicture(opening.category, true);
    host_->SetCurrentCategory(opening.category);
    ShowPage(opening.panel);
    if (!opening.flyout.isEmpty()) {
        OpenFlyout(opening.flyout);
        // The opener looks as it does when the pointer has opened its flyout.
        ShowCellPicture(FlyoutOpenerOf(p), true);
    }
    Highlight(p);
}

void ProfileChooser::Highlight(int n) {
    // Profiles and both kinds of filler are lit and made current. Every other kind, such as an
    // opener or an inert cell, sets the current profile to 0.
    switch (KindOfCell(n)) {
        case CellKind::Profile:
        case CellKind::ClickableFiller:
        case CellKind::HoverOnlyFiller:
            ShowCellPicture(n, true);
            host_->SetCurrentProfile(n);
            break;
        default:
            // An opener counted as current would not open its flyout when
            // the pointer reaches it.
            host_->SetCurrentProfile(0);
            break;
    }
}

void ProfileChooser::CloseChooser() {
    const bool restore = open_;
    if (open_) {
        ReleaseKeyboard();
        for (int n = 1; n <= kLastCell; ++n) {
            // Only cells still showing their highlighted picture are reset; the check compares
            // picture paths.
            if (cells_[n] && cells_[n]->PicturePath() == PicturePath(CellPicture(n, true)))
                ShowCellPicture(n, false);
        }
        for (int c = 1; c <= kCategoryCount; ++c)
            ShowSelectorPicture(c, false);
    }
    HideAll();
    open_ = false;
    // The hover moved CurrentProfile and CurrentCategory along; without a
    // click the loaded profile stays the one that counts.
    if (restore && !clicking_) {
        const int selected = host_->SelectedProfile();
        // A selected profile of 0 or below falls back to the profile that was current when the
        // chooser opened.
        host_->SetCurrentProfile(selected > 0 ? selected : openedProfile_);
        host_->SetCurrentCategory(openedCategory_);
    }
}
