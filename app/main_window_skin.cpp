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
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"
#include "preview/cutter_window.h"
#include "settings/ini_file.h"
#include "skin/image_button.h"
#include "skin/layout_file.h"
#include "skin/skin_surface.h"

namespace {

constexpr int kConvertBarWidth = 559;
constexpr int kPlayBarWidth = 201;
constexpr int kCutBarWidth = 509;

// A damaged layout file must not move controls off into the void.
QRect Sane(const QRect& r, const QSize& window) {
    const int left = qBound(-window.width(), r.left(), window.width());
    const int top = qBound(-window.height(), r.top(), window.height());
    return QRect(left, top, qBound(0, r.width(), 4 * window.width()),
                 qBound(0, r.height(), 4 * window.height()));
}

}  // namespace

bool MainWindow::SetupSkin() {
    QString error;
    const QString skinPath = state.ProgramFolder + QLatin1Char('/') + keys::kSkinFile;
    if (!skin_->LoadSkinFile(skinPath, &error) || !skin_->ApplyForm(keys::kMainForm, &error)) {
        ShowInstallationFault(error);
        return false;
    }
    skin_->setGeometry(rect());
    hint_ = skin_->Object(keys::kHintText);
    profilesText_ = skin_->Object(keys::kProfileNameText);
    playBar_ = skin_->Object(keys::kPlayBar);
    chooserBackdrop_ = skin_->Object(keys::kChooserBackdrop);

    convertBar_.Bind(skin_->Object(keys::kConvertProgress), kConvertBarWidth);
    playBarProgress_.Bind(skin_->Object(keys::kPlayProgress), kPlayBarWidth);
    SetConvertBar(0);
    if (playBar_) {
        playBar_->SetSliderPosition(0);
        playBar_->Redraw();
    }
    SetPlayProgress(0);

    if (!cutterSkin_->LoadSkinFile(skinPath, &error) ||
        !cutterSkin_->ApplyForm(keys::kCutterForm, &error)) {
        ShowInstallationFault(error);
        return false;
    }
    cutterWindow_->setFixedSize(cutterSkin_->size());
    cutBarProgress_.Bind(cutterSkin_->Object(keys::kCutPlayProgress), kCutBarWidth);
    SetCutProgress(0);

    // Editions without a product-name picture hide its panel.
    const QString picture =
        state.ProgramFolder + QStringLiteral("/images/main/") + EditionTitle() + ".bmp";
    QPixmap name;
    if (QFileInfo::exists(picture) && name.load(picture)) {
        appNameImage_->setPixmap(name);
        appNameImage_->resize(name.size());
        appNamePanel_->setGeometry(12, 2, name.width(), name.height());
        appNamePanel_->show();
    } else {
        appNamePanel_->hide();
    }

    // One skin serves all editions: the file menu of DVD editions is "dvdfile".
    const bool dvd = Editions::IsDvdEdition(EditionTitle());
    if (SkinObject* file = skin_->Object(keys::kFileMenuArea))
        file->SetVisible(!dvd);
    if (SkinObject* dvdFile = skin_->Object(keys::kDvdFileMenuArea))
        dvdFile->SetVisible(dvd);
    return true;
}

void MainWindow::SetConvertBar(int value) {
    convertBar_.SetValue(value);
    if (hint_) {
        hint_->SetText(LastStatusLine);
        hint_->Redraw();
    }
}

void MainWindow::SetPlayProgress(int value) {
    playBarProgress_.SetValue(value);
}
void MainWindow::SetCutProgress(int value) {
    cutBarProgress_.SetValue(value);
}

QWidget* MainWindow::ControlByName(const QString& name) const {
    if (ImageButton* b = buttons_.value(name))
        return b;
    if (QComboBox* c = combos_.value(name))
        return c;
    if (name == keys::kOutputFolderEdit)
        return outputEdit_;
    if (name == keys::kPreviewPanel)
        return previewPanel_;
    if (name == keys::kJobListControl)
        return jobView_;
    return nullptr;
}

bool MainWindow::LoadButtonImages(ImageButton* button, const QString& name) {
    const QString base = state.ProgramFolder + QStringLiteral("/images/") + name;
    QString error;
    if (button->LoadImages(base + ".bmp", base + "on.bmp", base + "D.bmp", &error))
        return true;
    ShowInstallationFault(error);
    return false;
}

bool MainWindow::LoadLayout() {
    const QString path = state.ProgramFolder + QLatin1Char('/') + keys::kLayoutFile;
    if (!QFileInfo::exists(path)) {
        // Without the layout every control keeps its designed place.
        context_.prompts->Information(
            this, QStringLiteral("The program file cannot be found, please install again."));
        return true;
    }
    return ApplyLayoutPlan(ReadLayoutPlan(IniFile(path)));
}

bool MainWindow::ApplyLayoutPlan(const LayoutPlan& plan) {
    for (const ControlPlacement& p : plan.controls) {
        QWidget* control = ControlByName(p.name);
        if (!control)
            continue;
        if (p.rect) {
            QRect r = Sane(*p.rect, size());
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
    spareLayoutPanel_->move(plan.panel1.topLeft());
    profileArea_->move(plan.chooser.topLeft());
    panelLeft_ = plan.panelLeft;
    panelTop_ = plan.panelTop;

    jobView_->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Width * Height"),
                               QStringLiteral("Time"), QStringLiteral("Output Size"),
                               QStringLiteral("Status")});
    // Rows added from now on carry check boxes.
    jobView_->setProperty(keys::kCheckBoxesProperty, true);
    // The title takes what the four fixed columns leave.
    QHeaderView* header = jobView_->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const int fixedWidths[] = {100, 70, 86, 82};
    for (int column = 1; column <= 4; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        jobView_->setColumnWidth(column, fixedWidths[column - 1]);
    }
    jobView_->raise();
    previewPanel_->raise();
    appNamePanel_->raise();
    profileIcon_->raise();
    return true;
}
