/*
 * Builds the frameless, fixed-size main window: the skin surface, the controls laid over it, the
 * job list, and the owned parts (adder, DVD rows, preview, run, journal, settings keeper), which
 * all share one PartContext. The cutter's skin reports through the same click and mouse handlers
 * as the main skin. StartUp runs once and loads, in order, the skin, the layout, the chooser, the
 * edition info and the settings, then keyboard access and the journal. Closing asks before
 * stopping a running conversion, then stops a preview, cancels adding, saves settings and discards
 * the journal. Message texts come from a catalogue file, and an event filter handles dragging by
 * the name picture, the profile icon, and presses on the list.
 */
#include "app/main_window.h"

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

#include "app/dvd_rows.h"
#include "app/keyboard_access.h"
#include "app/settings_dialog.h"
#include "app/source_adder.h"
#include "app/window_journal.h"
#include "app/window_preview.h"
#include "app/window_run.h"
#include "desktop/folder_dialog.h"
#include "desktop/system_move.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"
#include "preview/preview_player.h"
#include "probe/properties_window.h"
#include "settings/settings_keeper.h"
#include "skin/image_button.h"
#include "skin/skin_surface.h"
#include "sources/job_list.h"

// context_ is declared before catalogue_, so it is already initialised when the catalogue path is
// built from it.
MainWindow::MainWindow(MainWindowContext context, QWidget* parent)
    : QWidget(parent),
      context_(std::move(context)),
      catalogue_(context_.programFolder + QLatin1Char('/') + keys::kMessageFile) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Video Converter"));
    // There is no system frame, so the window is moved by dragging the product-name picture (see
    // eventFilter).
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // The size must be fixed before CreateControls, which sizes the skin from rect().
    setFixedSize(781, 558);
    // Files and folders may be dropped anywhere on the window.
    setAcceptDrops(true);

    // EditionName stays empty until StartUp fills it; StartUp uses that emptiness as one of its
    // guards.
    state = MainState{};
    state.ProgramFolder = QDir::cleanPath(context_.programFolder);
    state.EncoderPath = state.ProgramFolder + QLatin1Char('/') + keys::kEncoderFile;

    // The controls and the job list must exist first: PartContext dereferences jobs_, which
    // CreateJobList creates.
    CreateControls();
    CreateJobList();
    const PartContext part{*this, state, *jobs_, Prompts()};
    // The adder is created before DvdRows and WindowJournal because both take *adder_.
    adder_ = new SourceAdder(part, *this);
    dvd_ = new DvdRows(part, *this, *adder_);
    preview_ = new WindowPreview(part, *this);
    // The cutter wears the skin's second form; its objects report through the same
    // handlers as the main window's.
    SkinSurface* cutterSkin = preview_->CutterSkin();
    // Unlike the main skin, the cutter's skin has no MouseMove connection.
    connect(cutterSkin, &SkinSurface::Click, this, &MainWindow::OnSkinClick);
    connect(cutterSkin, &SkinSurface::MouseDown, this, &MainWindow::OnSkinMouseDown);
    connect(cutterSkin, &SkinSurface::MouseUp, this, &MainWindow::OnSkinMouseUp);
    connect(cutterSkin, &SkinSurface::ScrollTrack, this, &MainWindow::OnSkinScrollTrack);
    run_ = new WindowRun(part, *this, Desktop());
    journal_ = new WindowJournal(part, *this, *adder_);
    settings_ = new SettingsKeeper(this);
    connect(settings_, &SettingsKeeper::SaveDue, this, &MainWindow::SaveSettings);
    CreateMenus();
    ConnectButtons();
    ConnectChoiceLists();
    // The stream combos exist only after CreateControls and are looked up by their key names.
    dvd_->ConnectStreamCombos(ui_.combos[keys::kAudioStreamCombo],
                              ui_.combos[keys::kSubtitleCombo]);
    // Both dialogs have the window as parent, so Qt deletes them with it.
    settingsDialog_ = new SettingsDialog(this);
    folderDialog_ = new FolderDialog(this);
}

MainWindow::~MainWindow() {
    // The player goes first: it stops the library it plays through.
    delete preview_;
    preview_ = nullptr;
}

void MainWindow::CreateControls() {
    ui_.skin = new SkinSurface(this);
    ui_.skin->setObjectName(QStringLiteral("MainSkin"));
    // The skin covers the whole 781×558 window, and every other control is stacked above it.
    ui_.skin->setGeometry(rect());
    connect(ui_.skin, &SkinSurface::Click, this, &MainWindow::OnSkinClick);
    connect(ui_.skin, &SkinSurface::MouseDown, this, &MainWindow::OnSkinMouseDown);
    connect(ui_.skin, &SkinSurface::MouseUp, this, &MainWindow::OnSkinMouseUp);
    connect(ui_.skin, &SkinSurface::MouseMove, this, &MainWindow::OnSkinMouseMove);
    connect(ui_.skin, &SkinSurface::ScrollTrack, this, &MainWindow::OnSkinScrollTrack);

    ui_.previewPanel = new QFrame(this);
    ui_.previewPanel->setObjectName(keys::kPreviewPanel);
    ui_.previewPanel->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: #0d1117; }").arg(keys::kPreviewPanel));

    ui_.jobView = new QTreeWidget(this);
    ui_.jobView->setObjectName(keys::kJobListControl);
    // Five columns, matching the five header labels.
    ui_.jobView->setColumnCount(5);
    ui_.jobView->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Width * Height"),
                                  QStringLiteral("Time"), QStringLiteral("Output Size"),
                                  QStringLiteral("Status")});
    ui_.jobView->setRootIsDecorated(false);
    ui_.jobView->setUniformRowHeights(true);
    ui_.jobView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui_.jobView->header()->setSectionsClickable(false);
    ui_.jobView->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; }"));
    ui_.jobView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui_.jobView->setContextMenuPolicy(Qt::CustomContextMenu);
    ui_.jobView->header()->setStretchLastSection(true);
    // Watching the viewport lets a press on the list close the profile chooser (see eventFilter).
    ui_.jobView->viewport()->installEventFilter(this);

    for (QLatin1StringView name : keys::kComboBoxes) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(name);
        // Combo(name) returns null for any name not inserted here.
        ui_.combos.insert(name, combo);
    }
    // Video and audio quality share the same five labels.
    const QStringList qualities = {QStringLiteral("Higher Quality"), QStringLiteral("High Quality"),
                                   QStringLiteral("Normal"), QStringLiteral("Low Quality"),
                                   QStringLiteral("Lower Quality")};
    ui_.combos[keys::kVideoQualityCombo]->addItems(qualities);
    ui_.combos[keys::kAudioQualityCombo]->addItems(qualities);
    ui_.combos[keys::kChannelCombo]->addItems({QStringLiteral("Mono"), QStringLiteral("Stereo")});
    // Index 1 selects Stereo.
    ui_.combos[keys::kChannelCombo]->setCurrentIndex(1);

    ui_.outputEdit = new QLineEdit(this);
    ui_.outputEdit->setObjectName(keys::kOutputFolderEdit);

    for (QLatin1StringView name : keys::kImageButtons) {
        auto* button = new ImageButton(name, this);
        button->setObjectName(name);
        ui_.buttons.insert(name, button);
    }
    // The layout file only shows or hides the settings button: this is its place.
    ui_.buttons[keys::kSettingsButton]->setGeometry(496, 59, 64, 46);

    ui_.spareLayoutPanel = new QWidget(this);
    ui_.spareLayoutPanel->setObjectName(keys::kSparePanel);
    // Clicks pass through this panel to the skin beneath it.
    ui_.spareLayoutPanel->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui_.profileArea = new QWidget(this);
    ui_.profileArea->setObjectName(keys::kChooserColumn);
    // Hidden until the profile chooser is built and shown.
    ui_.profileArea->hide();

    ui_.appNamePanel = new QWidget(this);
    ui_.appNamePanel->setObjectName(keys::kAppNamePanel);
    ui_.appNameImage = new QLabel(ui_.appNamePanel);
    ui_.appNameImage->setObjectName(keys::kAppNameImage);
    // Filtered so the picture can drag the window.
    ui_.appNameImage->installEventFilter(this);

    ui_.profileIcon = new QLabel(this);
    ui_.profileIcon->setObjectName(keys::kProfileIcon);
    ui_.profileIcon->setFixedSize(16, 16);
    ui_.profileIcon->move(104, 453);  // inside the profile field
    ui_.profileIcon->setToolTip(QStringLiteral("Try"));
    // Filtered so that a left click on the icon opens the profile chooser.
    ui_.profileIcon->installEventFilter(this);
}

QString MainWindow::EditionTitle() const {
    // Before StartUp fills EditionName, the title is derived from the start name, so it is
    // available early.
    const QString name = state.EditionName.isEmpty()
                             ? Editions::EditionNameFromArgv0(context_.argv0)
                             : state.EditionName;
    return Editions::EditionTitleOf(name);
}

bool MainWindow::StartUp() {
    // A repeated call returns true and does nothing.
    if (startedUp_ || !state.EditionName.isEmpty())
        return true;
    // Set before the steps run, so a later call, including the one showEvent makes, returns at
    // once.
    startedUp_ = true;

    if (!SetupSkin())
        return false;
    CloseChooser();
    // From here on, MessageText and EditionTitle use the stored edition name.
    state.EditionName = Editions::EditionNameFromArgv0(context_.argv0);
    if (!LoadLayout())
        return false;
    CreateChooser();
    LoadEditionInfo();
    LoadSettings();
    run_->Prepare();
    ui_.jobView->hide();
    // Focus starts on the Add DVD button if the layout made one.
    if (ImageButton* b = Button(keys::kAddDvdButton))
        b->setFocus();
    state.BarDragging = false;
    UpdateCommandStates();
    if (ui_.playBar) {
        ui_.playBar->SetVisible(false);
        ui_.playBar->Redraw();
    }
    if (QAction* about = MenuAction(keys::kHelpMenu, keys::kAboutItem))
        about->setText(QStringLiteral("About ") + EditionTitle());
    ui_.previewPanel->show();
    // Requires the skin and layout to be in place, which the earlier steps ensure.
    InstallKeyboardAccess(*this);
    ShowHint(Message::RestingHint);
    journal_->Begin();
    return true;
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // main calls StartUp before show, so this path matters only if the window is shown without it;
    // a failure closes the window.
    if (!startedUp_ && !StartUp())
        close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing would end the encoder and lose the part done: the user decides.
    if (Run() && Run()->Running()) {
        if (!Prompts().Confirm(this, QStringLiteral("A conversion is running. "
                                                    "Stop it and quit?"))) {
            event->ignore();
            return;
        }
        // The encoder removes its unfinished output when it is asked to end.
        run_->Stop();
    }
    if (state.Previewing)
        Preview()->StopPreview();
    // Files still to be read are dropped, and the reading under way ends.
    adder_->Cancel();
    // Closing keeps the settings for the next start, and drops the list.
    if (startedUp_)
        SaveSettings();
    // Closing drops the list's journal, whereas EndSession keeps it.
    journal_->Discard();
    event->accept();
}

bool MainWindow::IsAdding() const {
    return adder_->Adding();
}

RunControl* MainWindow::Run() const {
    return run_->Control();
}

PreviewPlayer* MainWindow::Preview() const {
    return preview_->Player();
}

CutterWindow* MainWindow::Cutter() const {
    return preview_->Cutter();
}

SkinSurface* MainWindow::CutterSkin() const {
    return preview_->CutterSkin();
}

QWidget* MainWindow::PreviewPanel() const {
    return ui_.previewPanel;
}

void MainWindow::LoadEditionInfo() {
    const QString path = state.ProgramFolder + QLatin1Char('/') + keys::kEditionInfoFile;
    editionInfo = LookUpEditionInfo(path, EditionTitle());
    if (!editionInfo.fileFound || !editionInfo.Usable())
        Prompts().Information(this, MessageText(Message::EditionInfoMissing));
}

void MainWindow::ShowInstallationFault(const QString& text) {
    Prompts().Error(this, text);
}

QString MainWindow::MessageText(Message message) {
    // During a run the hover texts stay silent; only the refusal can speak.
    if (state.Converting && message != Message::RefusedDuringConversion)
        return QString();
    // Line() clears readable when the catalogue cannot be read; the possibly empty text is still
    // returned.
    bool readable = true;
    const QString text = catalogue_.Line(static_cast<int>(message), &readable);
    // The installation fault is reported once per window, however many texts fail.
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
    if (!ui_.hint || state.Converting || static_cast<int>(message) > kLastHintMessage)
        return;
    const QString text = MessageText(message);
    // The resting hint is followed by a space, the edition title and a full stop.
    ui_.hint->SetText(message == Message::RestingHint
                          ? text + QLatin1Char(' ') + EditionTitle() + QLatin1Char('.')
                          : text);
    ui_.hint->Redraw();
}

void MainWindow::ShowHintText(const QString& text) {
    if (!ui_.hint)
        return;
    ui_.hint->SetText(text);
    ui_.hint->Redraw();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool mouseEvent = event->type() == QEvent::MouseButtonPress ||
                            event->type() == QEvent::MouseMove ||
                            event->type() == QEvent::MouseButtonRelease;
    if (watched == ui_.appNameImage && mouseEvent) {
        // The product-name picture is the window's handle.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // Manual dragging happens only when StartSystemMove returns false; otherwise the later
            // moves are ignored.
            dragging_ = !StartSystemMove(this);
            // The press point is kept in the picture's coordinates. A move to (45,12) after a
            // press at (40,10) shifts the window by (5,2), which brings the picture back under the
            // cursor.
            dragStart_ = mouse->position().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseMove && dragging_ &&
            (mouse->buttons() & Qt::LeftButton)) {
            move(pos() + mouse->position().toPoint() - dragStart_);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // Any release ends a drag; presses with other buttons are not consumed.
            dragging_ = false;
            return true;
        }
    }
    if (watched == ui_.profileIcon && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ShowProfileChooser(profile_.selectedProfile);
        return true;
    }
    // The press closes the chooser but is not consumed, so the list still handles it.
    if (watched == ui_.jobView->viewport() && event->type() == QEvent::MouseButtonPress)
        CloseChooser();
    return QWidget::eventFilter(watched, event);
}
