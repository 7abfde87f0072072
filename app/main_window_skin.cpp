// Skin set-up and the layout file of the main window.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>

#include "app/main_window.h"
#include "app/source_adder.h"
#include "app/window_run.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"
#include "preview/cutter_window.h"
#include "settings/ini_file.h"
#include "skin/image_button.h"
#include "skin/layout_file.h"
#include "skin/skin_surface.h"

namespace {

// Widths handed to Bind for the main window's conversion bar, its play bar and the cutter's play
// bar.
constexpr int kConvertBarWidth = 559;
constexpr int kPlayBarWidth = 201;
constexpr int kCutBarWidth = 509;

// A damaged layout file must not move controls off into the void.
QRect Sane(const QRect& r, const QSize& window) {
    // Each edge is held within one window size of the origin on either side, and width and height
    // within 0 to four times the window's. For example, with an 800x600 window a left of 5000
    // becomes 800 and a width of -10 becomes 0.
    const int left = qBound(-window.width(), r.left(), window.width());
    const int top = qBound(-window.height(), r.top(), window.height());
    return QRect(left, top, qBound(0, r.width(), 4 * window.width()),
                 qBound(0, r.height(), 4 * window.height()));
}

}  // namespace

// The same skin file is loaded twice: the main form onto ui_.skin and the cutter form onto the
// cutter's surface. Either failure shows an installation fault and returns false before the later
// steps run. Between the two loads, the main form's named objects are cached, the progress fills
// are bound and every bar starts at 0.
bool MainWindow::SetupSkin() {
    QString error;
    const QString skinPath = state.ProgramFolder + QLatin1Char('/') + keys::kSkinFile;
    if (!ui_.skin->LoadSkinFile(skinPath, &error) ||
        !ui_.skin->ApplyForm(keys::kMainForm, &error)) {
        ShowInstallationFault(error);
        return false;
    }
    // The skin covers the whole client area of the window.
    ui_.skin->setGeometry(rect());
    ui_.hint = ui_.skin->Object(keys::kHintText);
    ui_.profilesText = ui_.skin->Object(keys::kProfileNameText);
    ui_.playBar = ui_.skin->Object(keys::kPlayBar);
    ui_.chooserBackdrop = ui_.skin->Object(keys::kChooserBackdrop);

    ui_.convertBar.Bind(ui_.skin->Object(keys::kConvertProgress), kConvertBarWidth);
    ui_.playBarProgress.Bind(ui_.skin->Object(keys::kPlayProgress), kPlayBarWidth);
    // SetConvertBar also rewrites the hint from adder_ and run_, so both must exist before this
    // runs whenever the skin has a hint object.
    SetConvertBar(0);
    if (ui_.playBar) {
        ui_.playBar->SetSliderPosition(0);
        ui_.playBar->Redraw();
    }
    SetPlayProgress(0);

    if (!CutterSkin()->LoadSkinFile(skinPath, &error) ||
        !CutterSkin()->ApplyForm(keys::kCutterForm, &error)) {
        ShowInstallationFault(error);
        return false;
    }
    // The cutter window takes exactly the size of its skin form and cannot be resized.
    Cutter()->setFixedSize(CutterSkin()->size());
    ui_.cutBarProgress.Bind(CutterSkin()->Object(keys::kCutPlayProgress), kCutBarWidth);
    SetCutProgress(0);

    // Editions without a product-name picture hide its panel.
    const QString picture =
        state.ProgramFolder + QStringLiteral("/images/main/") + EditionTitle() + ".bmp";
    QPixmap name;
    // The picture must both exist and load; a file that cannot be decoded hides the panel just as
    // a missing one does.
    if (QFileInfo::exists(picture) && name.load(picture)) {
        ui_.appNameImage->setPixmap(name);
        ui_.appNameImage->resize(name.size());
        ui_.appNamePanel->setGeometry(12, 2, name.width(), name.height());
        ui_.appNamePanel->show();
    } else {
        ui_.appNamePanel->hide();
    }

    // One skin serves all editions: the file menu of DVD editions is "dvdfile".
    const bool dvd = Editions::IsDvdEdition(EditionTitle());
    // A skin lacking either menu area simply skips that step.
    if (SkinObject* file = ui_.skin->Object(keys::kFileMenuArea))
        file->SetVisible(!dvd);
    if (SkinObject* dvdFile = ui_.skin->Object(keys::kDvdFileMenuArea))
        dvdFile->SetVisible(dvd);
    return true;
}

// The hint shows the adder's waiting note when there is one, and otherwise run_'s status line. It
// is rewritten on every progress value.
void MainWindow::SetConvertBar(int value) {
    ui_.convertBar.SetValue(value);
    if (ui_.hint) {
        // Sources waiting for the end of the run say so in place of the encoder's line.
        const QString waiting = adder_->WaitingNote();
        ui_.hint->SetText(waiting.isEmpty() ? run_->StatusLine() : waiting);
        ui_.hint->Redraw();
    }
}

void MainWindow::SetPlayProgress(int value) {
    ui_.playBarProgress.SetValue(value);
}
void MainWindow::SetCutProgress(int value) {
    ui_.cutBarProgress.SetValue(value);
}

// Buttons are looked up first, then combo boxes, then the three single controls by name. An
// unknown name gives null, which ApplyLayoutPlan skips.
QWidget* MainWindow::ControlByName(const QString& name) const {
    if (ImageButton* b = ui_.buttons.value(name))
        return b;
    if (QComboBox* c = ui_.combos.value(name))
        return c;
    if (name == keys::kOutputFolderEdit)
        return ui_.outputEdit;
    if (name == keys::kPreviewPanel)
        return ui_.previewPanel;
    if (name == keys::kJobListControl)
        return ui_.jobView;
    return nullptr;
}

// Three bitmaps are read from the base path. For example, a name play gives images/play.bmp,
// images/playon.bmp and images/playD.bmp. Any failure is shown as an installation fault and gives
// false.
bool MainWindow::LoadButtonImages(ImageButton* button, const QString& name) {
    const QString base = state.ProgramFolder + QStringLiteral("/images/") + name;
    QString error;
    if (button->LoadImages(base + ".bmp", base + "on.bmp", base + "D.bmp", &error))
        return true;
    ShowInstallationFault(error);
    return false;
}

// A missing layout file is reported but still counts as success, so start-up goes on with the
// designed placement. Otherwise the plan read from the file decides the result.
bool MainWindow::LoadLayout() {
    const QString path = state.ProgramFolder + QLatin1Char('/') + keys::kLayoutFile;
    if (!QFileInfo::exists(path)) {
        // Without the layout every control keeps its designed place.
        Prompts().Information(
            this, QStringLiteral("The program file cannot be found, please install again."));
        return true;
    }
    return ApplyLayoutPlan(ReadLayoutPlan(IniFile(path)));
}

// Controls are placed in plan order, and each is raised above the ones before it; a control
// without a rect keeps its geometry. The first button whose pictures fail stops the loop with
// false, leaving later controls, offsets and the list header unset.
bool MainWindow::ApplyLayoutPlan(const LayoutPlan& plan) {
    for (const ControlPlacement& p : plan.controls) {
        QWidget* control = ControlByName(p.name);
        if (!control)
            continue;
        if (p.rect) {
            QRect r = Sane(*p.rect, size());
            // Without a height from the plan, the control keeps its preferred height whatever the
            // file gives.
            if (!p.setsHeight)
                r.setHeight(control->sizeHint().height());
            control->setGeometry(r);
        }
        // The settings button keeps its designed place but still needs its pictures.
        const bool pictures = p.loadsBitmaps || p.name == keys::kSettingsButton;
        if (pictures && !LoadButtonImages(static_cast<ImageButton*>(control), p.name))
            return false;
        if (p.visible)
            control->setVisible(*p.visible);
        control->raise();
    }
    flyoutOffset_ = plan.flyoutOffset;
    ui_.spareLayoutPanel->move(plan.panel1.topLeft());
    ui_.profileArea->move(plan.chooser.topLeft());
    panelLeft_ = plan.panelLeft;
    panelTop_ = plan.panelTop;

    ui_.jobView->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Width * Height"),
                                  QStringLiteral("Time"), QStringLiteral("Output Size"),
                                  QStringLiteral("Status")});
    // Rows added from now on carry check boxes.
    ui_.jobView->setProperty(keys::kCheckBoxesProperty, true);
    // The title takes what the four fixed columns leave.
    QHeaderView* header = ui_.jobView->header();
    // Column 0 stretches while the last section does not, so the title column absorbs every width
    // change and columns 1 to 4 stay at 100, 70, 86 and 82.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const int fixedWidths[] = {100, 70, 86, 82};
    for (int column = 1; column <= 4; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        ui_.jobView->setColumnWidth(column, fixedWidths[column - 1]);
    }
    // Raised last in this order, so the name panel and the profile icon end on top of the list and
    // the preview panel in the stacking order.
    ui_.jobView->raise();
    ui_.previewPanel->raise();
    ui_.appNamePanel->raise();
    ui_.profileIcon->raise();
    return true;
}
