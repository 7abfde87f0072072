#include "main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include "app/keyboard_access.h"
#include "app/settings_dialog.h"
#include "desktop/folder_dialog.h"
#include "desktop/system_move.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"
#include "preview/preview_library.h"
#include "preview/preview_player.h"
#include "probe/probe_source.h"
#include "probe/properties_window.h"
#include "settings/ini_choice_store.h"
#include "settings/ini_file.h"
#include "skin/image_button.h"
#include "skin/skin_surface.h"
#include "sources/dvd/dvd_catalogue.h"
#include "sources/dvd/ifo_reader.h"
#include "sources/job_list.h"

MainWindow::MainWindow(MainWindowContext context, QWidget* parent)
    : QWidget(parent),
      context_(std::move(context)),
      catalogue_(context_.programFolder + QLatin1Char('/') + keys::kMessageFile) {
    CreateContents();
}

MainWindow::~MainWindow() {
    preview_.reset();
}

void MainWindow::CreateContents() {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Video Converter"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(781, 558);
    // Files and folders may be dropped anywhere on the window.
    setAcceptDrops(true);

    state = MainState{};
    state.ProgramFolder = QDir::cleanPath(context_.programFolder);
    state.EncoderPath = state.ProgramFolder + QLatin1Char('/') + keys::kEncoderFile;

    CreateControls();
    CreateJobList();
    CreateMenus();
    ConnectButtons();
    ConnectChoiceLists();
    ConnectStreamCombos();
    CreatePreview();
    settingsDialog_ = new SettingsDialog(this);
    folderDialog_ = new FolderDialog(this);
}

void MainWindow::CreateControls() {
    skin_ = new SkinSurface(this);
    skin_->setObjectName(QStringLiteral("MainSkin"));
    skin_->setGeometry(rect());
    connect(skin_, &SkinSurface::Click, this, &MainWindow::OnSkinClick);
    connect(skin_, &SkinSurface::MouseDown, this, &MainWindow::OnSkinMouseDown);
    connect(skin_, &SkinSurface::MouseUp, this, &MainWindow::OnSkinMouseUp);
    connect(skin_, &SkinSurface::MouseMove, this, &MainWindow::OnSkinMouseMove);
    connect(skin_, &SkinSurface::ScrollTrack, this, &MainWindow::OnSkinScrollTrack);

    previewPanel_ = new QFrame(this);
    previewPanel_->setObjectName(keys::kPreviewPanel);
    previewPanel_->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: #0d1117; }").arg(keys::kPreviewPanel));

    jobView_ = new QTreeWidget(this);
    jobView_->setObjectName(keys::kJobListControl);
    jobView_->setColumnCount(5);
    jobView_->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Width * Height"),
                               QStringLiteral("Time"), QStringLiteral("Output Size"),
                               QStringLiteral("Status")});
    jobView_->setRootIsDecorated(false);
    jobView_->setUniformRowHeights(true);
    jobView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    jobView_->header()->setSectionsClickable(false);
    jobView_->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; }"));
    jobView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    jobView_->setContextMenuPolicy(Qt::CustomContextMenu);
    jobView_->header()->setStretchLastSection(true);
    jobView_->viewport()->installEventFilter(this);

    for (QLatin1StringView name : keys::kComboBoxes) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(name);
        combos_.insert(name, combo);
    }
    const QStringList qualities = {QStringLiteral("Higher Quality"), QStringLiteral("High Quality"),
                                   QStringLiteral("Normal"), QStringLiteral("Low Quality"),
                                   QStringLiteral("Lower Quality")};
    combos_[keys::kVideoQualityCombo]->addItems(qualities);
    combos_[keys::kAudioQualityCombo]->addItems(qualities);
    combos_[keys::kChannelCombo]->addItems({QStringLiteral("Mono"), QStringLiteral("Stereo")});
    combos_[keys::kChannelCombo]->setCurrentIndex(1);

    outputEdit_ = new QLineEdit(this);
    outputEdit_->setObjectName(keys::kOutputFolderEdit);

    for (QLatin1StringView name : keys::kImageButtons) {
        auto* button = new ImageButton(name, this);
        button->setObjectName(name);
        buttons_.insert(name, button);
    }
    // The layout file only shows or hides the settings button: this is its place.
    buttons_[keys::kSettingsButton]->setGeometry(496, 59, 64, 46);

    spareLayoutPanel_ = new QWidget(this);
    spareLayoutPanel_->setObjectName(keys::kSparePanel);
    spareLayoutPanel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    profileArea_ = new QWidget(this);
    profileArea_->setObjectName(keys::kChooserColumn);
    profileArea_->hide();

    appNamePanel_ = new QWidget(this);
    appNamePanel_->setObjectName(keys::kAppNamePanel);
    appNameImage_ = new QLabel(appNamePanel_);
    appNameImage_->setObjectName(keys::kAppNameImage);
    appNameImage_->installEventFilter(this);

    profileIcon_ = new QLabel(this);
    profileIcon_->setObjectName(keys::kProfileIcon);
    profileIcon_->setFixedSize(16, 16);
    profileIcon_->move(104, 453);  // inside the profile field
    profileIcon_->setToolTip(QStringLiteral("Try"));
    profileIcon_->installEventFilter(this);
}

QString MainWindow::EditionTitle() const {
    const QString name = state.EditionName.isEmpty()
                             ? Editions::EditionNameFromArgv0(context_.argv0)
                             : state.EditionName;
    return Editions::EditionTitleOf(name);
}

bool MainWindow::StartUp() {
    if (startedUp_ || !state.EditionName.isEmpty())
        return true;
    startedUp_ = true;

    if (!SetupSkin())
        return false;
    CloseChooser();
    state.EditionName = Editions::EditionNameFromArgv0(context_.argv0);
    if (!LoadLayout())
        return false;
    CreateChooser();
    LoadEditionInfo();
    LoadSettings();
    CreateRunControl();
    jobView_->hide();
    if (ImageButton* b = Button(keys::kAddDvdButton))
        b->setFocus();
    state.BarDragging = false;
    UpdateCommandStates();
    if (playBar_) {
        playBar_->SetVisible(false);
        playBar_->Redraw();
    }
    if (QAction* about = MenuAction(keys::kHelpMenu, keys::kAboutItem))
        about->setText(QStringLiteral("About ") + EditionTitle());
    previewPanel_->show();
    InstallKeyboardAccess(*this);
    ShowHint(Message::RestingHint);
    return true;
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!startedUp_ && !StartUp())
        close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing would end the encoder and lose the part done: the user decides.
    if (run_ && run_->Running()) {
        if (!context_.prompts->Confirm(this, QStringLiteral("A conversion is running. "
                                                            "Stop it and quit?"))) {
            event->ignore();
            return;
        }
        // The encoder removes its unfinished output when it is asked to end.
        run_->Stop();
    }
    if (state.Previewing)
        preview_->StopPreview();
    if (adding_) {
        // A probe is being waited for: end it, and close once the adding
        // has unwound.
        closeRequested_ = true;
        addCancelled_ = true;
        probe_->Cancel();
        event->ignore();
        return;
    }
    SaveOnClose();
    event->accept();
}

MainWindow::AddingScope::~AddingScope() {
    if (--w_->adding_ > 0)
        return;
    w_->addCancelled_ = false;
    if (w_->closeRequested_) {
        w_->closeRequested_ = false;
        QTimer::singleShot(0, w_, &QWidget::close);
    }
}

void MainWindow::SaveOnClose() {
    // Closing keeps the settings for the next start.
    if (startedUp_)
        SaveSettings();
}

void MainWindow::LoadEditionInfo() {
    const QString path = state.ProgramFolder + QLatin1Char('/') + keys::kEditionInfoFile;
    editionInfo = LookUpEditionInfo(path, EditionTitle());
    if (!editionInfo.fileFound || !editionInfo.Usable())
        context_.prompts->Information(this, MessageText(Message::EditionInfoMissing));
}

void MainWindow::ShowInstallationFault(const QString& text) {
    context_.prompts->Error(this, text);
}

QString MainWindow::MessageText(Message message) {
    // During a run the hover texts stay silent; only the refusal can speak.
    if (state.Converting && message != Message::RefusedDuringConversion)
        return QString();
    bool readable = true;
    const QString text = catalogue_.Line(static_cast<int>(message), &readable);
    if (!readable && !catalogueFaultShown_) {
        catalogueFaultShown_ = true;
        ShowInstallationFault(QStringLiteral("The message file %1 cannot be read. "
                                             "Please install the program again.")
                                  .arg(QDir::toNativeSeparators(catalogue_.Path())));
    }
    return text;
}

void MainWindow::ShowHint(Message message) {
    // During a run the hint line keeps what it shows.
    if (!hint_ || state.Converting || static_cast<int>(message) > kLastHintMessage)
        return;
    const QString text = MessageText(message);
    hint_->SetText(message == Message::RestingHint
                       ? text + QLatin1Char(' ') + EditionTitle() + QLatin1Char('.')
                       : text);
    hint_->Redraw();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool mouseEvent = event->type() == QEvent::MouseButtonPress ||
                            event->type() == QEvent::MouseMove ||
                            event->type() == QEvent::MouseButtonRelease;
    if (watched == appNameImage_ && mouseEvent) {
        // The product-name picture is the window's handle.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            dragging_ = !StartSystemMove(this);
            dragStart_ = mouse->position().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseMove && dragging_ &&
            (mouse->buttons() & Qt::LeftButton)) {
            move(pos() + mouse->position().toPoint() - dragStart_);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            dragging_ = false;
            return true;
        }
    }
    if (watched == profileIcon_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ShowProfileChooser(profile_.selectedProfile);
        return true;
    }
    if (watched == jobView_->viewport() && event->type() == QEvent::MouseButtonPress)
        CloseChooser();
    return QWidget::eventFilter(watched, event);
}
