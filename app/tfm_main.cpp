/*
 * Builds the main converter window and runs its one-time start-up. The constructor only makes
 * widgets, through FormCreate. The real start-up happens on the first show, in FormShow: it sets
 * up the skin, picks the edition, loads the layout, edition info and settings, and closes the
 * window if any of these fails. GetMessageText reads numbered texts from a catalogue file and also
 * writes hint texts onto the skin. Closing during an add cancels the probe and waits for
 * AddingScope to unwind before closing. The event filter makes the product-name picture drag the
 * frameless window.
 */
#include "tfm_main.h"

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

#include "app/editions.h"
#include "app/image_button.h"
#include "app/ini_file.h"
#include "app/skin_surface.h"
#include "app/tfm_dir.h"
#include "app/tfm_set.h"
#include "app/user_prompts.h"
#include "probe/probe_source.h"
#include "probe/tfm_info.h"
#include "sources/dvd/dvd_catalogue.h"
#include "sources/dvd/ifo_reader.h"
#include "sources/job_list.h"

namespace {

// Each name becomes both the button's object name and its key in buttons_, so lookups such as
// Button("bt_dvdopen") must use these exact strings.
const char* const kImageButtons[] = {
    "bt_dvdopen", "bt_ifo",   "bt_remove",      "bt_clear",    "bt_chapte", "bt_set",
    "bt_back",    "bt_play",  "bt_next",        "bt_playstop", "bt_cut",    "bt_images",
    "bt_start",   "bt_pause", "Bt_Convertstop", "bt_web",
};

// Also keys in combos_; only the two bitrate lists and the channel list are filled here, the rest
// start empty.
const char* const kCombos[] = {"cb_audio",        "cb_subtitle",     "cb_size",
                               "cb_videobitrate", "cb_audiobitrate", "cb_channel"};

}  // namespace

Tfm_main::Tfm_main(MainWindowContext context, QWidget* parent)
    : QWidget(parent),
      context_(std::move(context)),
      catalogue_(context_.programFolder + QStringLiteral("/language.info")) {
    // Only widgets are built here; skin, layout and settings wait for FormShow on the first show.
    FormCreate();
}

Tfm_main::~Tfm_main() = default;

void Tfm_main::FormCreate() {
    setObjectName(QStringLiteral("Tfm_main"));
    setWindowTitle(QStringLiteral("Video Converter"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // The size is fixed before CreateControls because the skin surface takes its geometry from
    // rect().
    setFixedSize(781, 558);

    // State starts from defaults; EncoderPath is the encoder program that probe_->Start is given
    // for every added file.
    state = MainState{};
    state.ProgramFolder = QDir::cleanPath(context_.programFolder);
    state.EncoderPath = state.ProgramFolder + QStringLiteral("/register.dat");

    // The order matters: JobList wraps lv_, which CreateControls makes, and the connections need
    // the buttons and combos to exist.
    CreateControls();
    CreateJobList();
    CreateMenus();
    ConnectButtons();
    ConnectChoiceLists();
    ConnectStreamCombos();
    settingsDialog_ = new Tfm_set(this);
    folderDialog_ = new Tfm_dir(this);
}

void Tfm_main::CreateControls() {
    skin_ = new SkinSurface(this);
    skin_->setObjectName(QStringLiteral("Skin1"));
    skin_->setGeometry(rect());
    // The cutter skin below shares these handlers but gets no MouseMove connection.
    connect(skin_, &SkinSurface::Click, this, &Tfm_main::Skin1Click);
    connect(skin_, &SkinSurface::MouseDown, this, &Tfm_main::Skin1MouseDown);
    connect(skin_, &SkinSurface::MouseUp, this, &Tfm_main::Skin1MouseUp);
    connect(skin_, &SkinSurface::MouseMove, this, &Tfm_main::Skin1MouseMove);
    connect(skin_, &SkinSurface::ScrollTrack, this, &Tfm_main::Skin1ScrollTrack);

    // The cutter window wears the skin's second form.
    cutterWindow_ = new QWidget(this, Qt::Dialog | Qt::FramelessWindowHint);
    cutterWindow_->setObjectName(QStringLiteral("Tfm_dvdcutter"));
    cutterWindow_->setWindowTitle(QStringLiteral("Cutter"));
    cutterWindow_->setWindowModality(Qt::ApplicationModal);
    cutterSkin_ = new SkinSurface(cutterWindow_);
    cutterSkin_->setObjectName(QStringLiteral("CutterSkin"));
    connect(cutterSkin_, &SkinSurface::Click, this, &Tfm_main::Skin1Click);
    connect(cutterSkin_, &SkinSurface::MouseDown, this, &Tfm_main::Skin1MouseDown);
    connect(cutterSkin_, &SkinSurface::MouseUp, this, &Tfm_main::Skin1MouseUp);
    connect(cutterSkin_, &SkinSurface::ScrollTrack, this, &Tfm_main::Skin1ScrollTrack);

    pl_play_ = new QFrame(this);
    pl_play_->setObjectName(QStringLiteral("pl_play"));
    pl_play_->setStyleSheet(QStringLiteral("QFrame#pl_play { background: #0d1117; }"));

    lv_ = new QTreeWidget(this);
    lv_->setObjectName(QStringLiteral("lv"));
    lv_->setColumnCount(5);
    lv_->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Width * Height"),
                          QStringLiteral("Time"), QStringLiteral("Output Size"),
                          QStringLiteral("Status")});
    lv_->setRootIsDecorated(false);
    lv_->setUniformRowHeights(true);
    lv_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lv_->header()->setSectionsClickable(false);
    lv_->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; }"));
    lv_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv_->setContextMenuPolicy(Qt::CustomContextMenu);
    lv_->header()->setStretchLastSection(true);
    // Lets eventFilter close the profile chooser on any press inside the list.
    lv_->viewport()->installEventFilter(this);

    for (const char* name : kCombos) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(name));
        combos_.insert(QLatin1String(name), combo);
    }
    const QStringList qualities = {QStringLiteral("Higher Quality"), QStringLiteral("High Quality"),
                                   QStringLiteral("Normal"), QStringLiteral("Low Quality"),
                                   QStringLiteral("Lower Quality")};
    combos_["cb_videobitrate"]->addItems(qualities);
    combos_["cb_audiobitrate"]->addItems(qualities);
    combos_["cb_channel"]->addItems({QStringLiteral("Mono"), QStringLiteral("Stereo")});
    // Index 1 is Stereo.
    combos_["cb_channel"]->setCurrentIndex(1);

    ed_output_ = new QLineEdit(this);
    ed_output_->setObjectName(QStringLiteral("ed_output"));

    for (const char* name : kImageButtons) {
        auto* button = new ImageButton(QLatin1String(name), this);
        button->setObjectName(QLatin1String(name));
        buttons_.insert(QLatin1String(name), button);
    }
    // The layout file only shows or hides the settings button: this is its place.
    buttons_["bt_set"]->setGeometry(496, 59, 64, 46);

    Panel1_ = new QWidget(this);
    Panel1_->setObjectName(QStringLiteral("Panel1"));
    // Clicks pass through this panel to the skin beneath it.
    Panel1_->setAttribute(Qt::WA_TransparentForMouseEvents);
    pl_main_ = new QWidget(this);
    pl_main_->setObjectName(QStringLiteral("pl_main"));
    pl_main_->hide();

    pl_appname_ = new QWidget(this);
    pl_appname_->setObjectName(QStringLiteral("pl_appname"));
    img_name_ = new QLabel(pl_appname_);
    img_name_->setObjectName(QStringLiteral("img_name"));
    img_name_->installEventFilter(this);

    im_mainico_ = new QLabel(this);
    im_mainico_->setObjectName(QStringLiteral("im_mainico"));
    im_mainico_->setFixedSize(16, 16);
    im_mainico_->move(104, 453);  // inside the profile field
    im_mainico_->setToolTip(QStringLiteral("Try"));
    im_mainico_->installEventFilter(this);
}

// Until FormShow stores EditionName, the name is derived from argv0, so titles asked for earlier
// still match the edition.
QString Tfm_main::EditionTitle() const {
    const QString name = state.EditionName.isEmpty()
                             ? Editions::EditionNameFromArgv0(context_.argv0)
                             : state.EditionName;
    return Editions::EditionTitleOf(name);
}

bool Tfm_main::FormShow() {
    // startedUp_ is set before any step, so a failed start-up is not retried; showEvent closes the
    // window instead.
    if (startedUp_ || !state.EditionName.isEmpty())
        return true;
    startedUp_ = true;

    if (!SetupSkin())
        return false;
    CloseChooser();
    // Must be set before LoadLayout, LoadEditionInfo and LoadSettings, which read it directly or
    // through EditionTitle.
    state.EditionName = Editions::EditionNameFromArgv0(context_.argv0);
    if (!LoadLayout())
        return false;
    CreateChooser();
    LoadEditionInfo();
    LoadSettings();
    CreateRunControl();
    lv_->hide();
    if (ImageButton* b = Button("bt_dvdopen"))
        b->setFocus();
    state.BarDragging = false;
    UpdateCommandStates();
    if (playBar_) {
        playBar_->SetVisible(false);
        playBar_->Redraw();
    }
    if (QAction* about = MenuAction("zm_pop_help", "AboutQuenvo1"))
        about->setText(QStringLiteral("About ") + EditionTitle());
    pl_play_->show();
    // Message 25 is the resting hint; GetMessageText appends the edition title to it.
    ShowHint(25);
    return true;
}

void Tfm_main::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs only on the first show, and a false result closes the window.
    if (!startedUp_ && !FormShow())
        close();
}

void Tfm_main::closeEvent(QCloseEvent* event) {
    // adding_ counts nested adding scopes; while it is nonzero, a probe wait loop may be on the
    // stack, so closing now would destroy the window under it.
    if (adding_) {
        // A probe is being waited for: end it, and close once the adding
        // has unwound.
        closeRequested_ = true;
        addCancelled_ = true;
        probe_->Cancel();
        event->ignore();
        return;
    }
    // Settings are saved only if start-up ran, because SaveSettings needs the ini file that
    // LoadSettings makes.
    FormCloseQuery();
    event->accept();
}

Tfm_main::AddingScope::~AddingScope() {
    // Only the outermost scope resets the cancel flag and acts on a pending close; nested scopes
    // just decrement the count.
    if (--w_->adding_ > 0)
        return;
    w_->addCancelled_ = false;
    if (w_->closeRequested_) {
        w_->closeRequested_ = false;
        // Posted with a zero timer so the close runs after the current call stack, outside any
        // probe wait loop.
        QTimer::singleShot(0, w_, &QWidget::close);
    }
}

void Tfm_main::FormCloseQuery() {
    // Closing never refuses; it keeps the settings for the next start.
    if (startedUp_)
        SaveSettings();
}

void Tfm_main::LoadEditionInfo() {
    const QString path = state.ProgramFolder + QStringLiteral("/softinfo.dat");
    editionInfo = LookUpEditionInfo(path, EditionTitle());
    // A missing or unusable edition entry only informs the user with message 31; start-up goes on.
    if (!editionInfo.fileFound || !editionInfo.Usable())
        context_.prompts->Information(this, GetMessageText(31));
}

void Tfm_main::ShowInstallationFault(const QString& text) {
    context_.prompts->Error(this, text);
}

QString Tfm_main::GetMessageText(int n) {
    // During a run the hover texts stay silent; only the refusal can speak.
    if (state.Converting && n != 26)
        return QString();
    bool readable = true;
    const QString text = catalogue_.Line(n, &readable);
    // The fault is reported at most once per window, however many texts fail to read.
    if (!readable && !catalogueFaultShown_) {
        catalogueFaultShown_ = true;
        ShowInstallationFault(QStringLiteral("The message file %1 cannot be read. "
                                             "Please install the program again.")
                                  .arg(QDir::toNativeSeparators(catalogue_.Path())));
    }
    // Numbers up to 25 also go to the hint: 25 as "T <edition title>." for catalogue line T, lower
    // ones as is; higher numbers are only returned, for dialogs and captions.
    if (hint_ && n == 25) {
        hint_->SetText(text + QLatin1Char(' ') + EditionTitle() + QLatin1Char('.'));
        hint_->Redraw();
    } else if (hint_ && n < 25) {
        hint_->SetText(text);
        hint_->Redraw();
    }
    return text;
}

void Tfm_main::ShowHint(int message) {
    GetMessageText(message);
}

bool Tfm_main::eventFilter(QObject* watched, QEvent* event) {
    if (watched == img_name_) {
        // The product-name picture is the window's handle.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            dragging_ = true;
            // The press point is kept in the picture's coordinates; since the picture moves with
            // the window, adding each move's offset keeps the grabbed point under the cursor.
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
    if (watched == im_mainico_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The chooser opens on the release of a left click and starts at the currently selected
        // profile.
        ShowProfileChooser(profile_.selectedProfile);
        return true;
    }
    if (watched == lv_->viewport() && event->type() == QEvent::MouseButtonPress)
        CloseChooser();
    return QWidget::eventFilter(watched, event);
}
