// Dispatch of the skin's objects and the image buttons to their commands.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <optional>

#include "app/dvd_rows.h"
#include "app/hover_messages.h"
#include "app/main_window.h"
#include "app/maker_pages.h"
#include "app/source_adder.h"
#include "app/window_preview.h"
#include "app/window_run.h"
#include "desktop/desktop_actions.h"
#include "desktop/system_move.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"
#include "preview/cutter_window.h"
#include "preview/preview_player.h"
#include "skin/image_button.h"
#include "skin/skin_surface.h"
#include "sources/job_list.h"

namespace {

// A press with no object name above this many pixels starts a window move: at y = 20 the window
// drags, at y = 40 it does not.
constexpr int kTitleBandHeight = 32;

// The main preview bar and the cutter's bar share the same preview handlers; callers tell them
// apart by comparing with kCutPlayBar.
bool IsPlayBar(const QString& name) {
    return name == keys::kPlayBar || name == keys::kCutPlayBar;
}

// Hover texts of the skin objects.
const QHash<QString, Message>& SkinHoverMessages() {
    using M = Message;
    // The table is built on first use and kept for the program's life; several objects may share
    // one message, as the profiles area and the profile name text both do.
    static const QHash<QString, Message> table = {
        {keys::kProfilesArea, M::HoverProfiles},
        {keys::kProfileNameText, M::HoverProfiles},
        {keys::kAddFilesArea, M::HoverAddFiles},
        {keys::kTitleChapterArea, M::HoverTitleChapter},
        {keys::kAddIfoArea, M::HoverAddIfo},
        {keys::kAddDvdArea, M::HoverAddDvd},
        {keys::kAddFolderArea, M::HoverAddFolder},
        {keys::kConvertArea, M::HoverStartConversion},
        {keys::kRemoveArea, M::HoverRemove},
        {keys::kClearArea, M::HoverClear},
        {keys::kStopConversionArea, M::HoverStopConversion},
        {keys::kBrowseArea, M::HoverBrowseOutput},
        {keys::kOpenOutputArea, M::HoverOpenOutput},
        {keys::kPlayArea, M::HoverPlay},
        {keys::kStopPlayArea, M::HoverStopPlay},
        {keys::kPauseArea, M::HoverPause},
        {keys::kCutterArea, M::HoverCutter},
        {keys::kPlayBar, M::HoverPlayBar},
        {keys::kPlayTimeText, M::HoverPlayTime},
        {keys::kAudioStreamLabel, M::HoverAudioStream},
        {keys::kSubtitleLabel, M::HoverSubtitle},
        {keys::kVideoSizeLabel, M::HoverVideoSize},
        {keys::kVideoQualityLabel, M::HoverVideoQuality},
        {keys::kAudioQualityLabel, M::HoverAudioQuality},
        {keys::kChannelsLabel, M::HoverChannels},
        {keys::kRestArea, M::RestingHint},
    };
    return table;
}

// One row per image button: hint is the text given to SetHint, and hover and leave are the
// messages shown on Entered and Left, with nullopt meaning that signal is not connected.
struct ButtonTexts {
    QLatin1StringView name;
    const char* hint;
    std::optional<Message> hover;
    std::optional<Message> leave;
};

// ConnectButtons walks this table, so every name listed here must exist in ui_.buttons before it
// runs, because a missing name yields a null button that SetHint is then called on.
const ButtonTexts kButtonTexts[] = {
    {keys::kAddDvdButton, "Add DVD", Message::HoverAddDvd, Message::RestingHint},
    {keys::kAddIfoButton, "Add IFO file", Message::HoverAddIfo, Message::RestingHint},
    {keys::kRemoveButton, "Remove Files", Message::HoverRemove, Message::RestingHint},
    {keys::kClearButton, "Clear file list", Message::HoverClear, Message::RestingHint},
    {keys::kSettingsButton, "Settings", std::nullopt, Message::RestingHint},
    {keys::kTitleChapterButton, "Show Title or Chapter", Message::HoverTitleChapter,
     Message::RestingHint},
    {keys::kPlayButton, "Play", Message::HoverPlay, Message::RestingHint},
    {keys::kStopPlayButton, "Stop", Message::HoverStopPlay, Message::RestingHint},
    {keys::kCutButton, "Cut", Message::HoverCutter, Message::RestingHint},
    {keys::kBackButton, "Back", std::nullopt, std::nullopt},
    {keys::kForwardButton, "Forward", std::nullopt, std::nullopt},
    {keys::kSnapshotButton, "Save Image", std::nullopt, std::nullopt},
    {keys::kStartButton, "Start conversion", std::nullopt, std::nullopt},
    {keys::kStopConversionButton, "Stop conversion", std::nullopt, std::nullopt},
    {keys::kPauseButton, "Stop conversion", std::nullopt, std::nullopt},
    {keys::kAboutUsButton, "About US", std::nullopt, std::nullopt},
};

}  // namespace

// Exact name lookup; a name not in the table gives nullopt, so the caller can leave the current
// hint in place.
std::optional<Message> SkinHoverMessage(const QString& objectName) {
    const auto it = SkinHoverMessages().constFind(objectName);
    return it == SkinHoverMessages().constEnd() ? std::nullopt : std::optional<Message>(*it);
}

// Linear scan of the button table; a listed button with no hover message and an unlisted name both
// give nullopt.
std::optional<Message> ButtonHoverMessage(const QString& buttonName) {
    for (const ButtonTexts& row : kButtonTexts) {
        if (row.name == buttonName)
            return row.hover;
    }
    return std::nullopt;
}

// Every listed button closes the profile chooser when pressed; the hint connections capture the
// message by value, so the lambdas do not refer back to the table row.
void MainWindow::ConnectButtons() {
    for (const ButtonTexts& row : kButtonTexts) {
        ImageButton* button = ui_.buttons.value(row.name);
        button->SetHint(QLatin1String(row.hint));
        connect(button, &ImageButton::Pressed, this, &MainWindow::CloseChooser);
        if (row.hover)
            connect(button, &ImageButton::Entered, this, [this, m = *row.hover] { ShowHint(m); });
        if (row.leave)
            connect(button, &ImageButton::Left, this, [this, m = *row.leave] { ShowHint(m); });
    }
    // Some buttons go straight to member slots of the window, DvdRows or WindowPreview; others use
    // lambdas with this as context, and Qt removes those connections when the window is destroyed.
    connect(ui_.buttons[keys::kSettingsButton], &ImageButton::Clicked, this,
            &MainWindow::ShowSettingsDialog);
    connect(ui_.buttons[keys::kAboutUsButton], &ImageButton::Clicked, this,
            [this] { OpenHelpAddress(MakerPages::kContact); });
    connect(ui_.buttons[keys::kCutButton], &ImageButton::Clicked, preview_,
            &WindowPreview::OpenCutter);
    connect(ui_.buttons[keys::kSnapshotButton], &ImageButton::Clicked, this,
            [this] { preview_->SaveSnapshot(); });
    connect(ui_.buttons[keys::kRemoveButton], &ImageButton::Clicked, this,
            &MainWindow::RemoveSelected);
    connect(ui_.buttons[keys::kAddDvdButton], &ImageButton::Clicked, dvd_, &DvdRows::AddDvd);
    connect(ui_.buttons[keys::kAddIfoButton], &ImageButton::Clicked, dvd_, &DvdRows::AddIfoFiles);
    connect(ui_.buttons[keys::kTitleChapterButton], &ImageButton::Clicked, this,
            [this] { dvd_->ToggleTitleChapter(); });
    connect(ui_.buttons[keys::kStartButton], &ImageButton::Clicked, this,
            [this] { run_->Start(); });
    connect(ui_.buttons[keys::kStopConversionButton], &ImageButton::Clicked, this,
            [this] { run_->Stop(); });
    connect(ui_.buttons[keys::kPauseButton], &ImageButton::Clicked, this,
            [this] { run_->PauseOrContinue(); });
    connect(ui_.buttons[keys::kClearButton], &ImageButton::Clicked, this, &MainWindow::ClearList);
    connect(ui_.buttons[keys::kPlayButton], &ImageButton::Clicked, this,
            [this] { Preview()->StartPreview(); });
    connect(ui_.buttons[keys::kStopPlayButton], &ImageButton::Clicked, this,
            [this] { Preview()->StopPreview(); });
    connect(ui_.buttons[keys::kBackButton], &ImageButton::Clicked, this,
            [this] { Preview()->StepBack(); });
    connect(ui_.buttons[keys::kForwardButton], &ImageButton::Clicked, this,
            [this] { Preview()->StepForward(); });

    // clickCommands_ maps skin object names to the actions OnSkinClick runs. Assigning replaces
    // any earlier table, and the cutter area entry only calls CutCommandRefused and ignores its
    // result, so clicking it shows at most a warning.
    clickCommands_ = {
        {keys::kCloseArea,
         [this] {
             // A running preview is stopped before the window is asked to close.
             if (state.Previewing)
                 Preview()->StopPreview();
             close();
         }},
        {keys::kCutterStop, [this] { Preview()->StopPreview(); }},
        {keys::kPauseArea, [this] { Preview()->TogglePause(); }},
        // The main window's own play and stop objects preview as its buttons do.
        {keys::kPlayArea,
         [this] {
             // The play object also serves the cutter: while the cutter window is visible it plays
             // there instead of starting the main preview.
             if (Cutter()->isVisible())
                 Cutter()->Play();
             else
                 Preview()->StartPreview();
         }},
        {keys::kStopPlayArea, [this] { Preview()->StopPreview(); }},
        {keys::kCutterSetBegin, [this] { Cutter()->SetCutBegin(); }},
        {keys::kCutterSetEnd, [this] { Cutter()->SetCutEnd(); }},
        {keys::kCutterBack, [this] { Cutter()->Back(); }},
        {keys::kCutterForward, [this] { Cutter()->Forward(); }},
        {keys::kCutterClose, [this] { Cutter()->CloseCutter(); }},
        {keys::kMinimizeArea, [this] { showMinimized(); }},
        {keys::kAddFilesArea, [this] { adder_->AddFiles(); }},
        {keys::kAddFolderArea, [this] { adder_->AddFolder(); }},
        {keys::kRemoveArea, [this] { RemoveSelected(); }},
        {keys::kClearArea, [this] { ClearList(); }},
        {keys::kProfilesArea, [this] { ShowProfileChooser(profile_.selectedProfile); }},
        {keys::kConvertArea, [this] { run_->Start(); }},
        {keys::kAddDvdArea, [this] { dvd_->AddDvd(); }},
        {keys::kAddIfoArea, [this] { dvd_->AddIfoFiles(); }},
        {keys::kTitleChapterArea, [this] { dvd_->ToggleTitleChapter(); }},
        {keys::kStopConversionArea, [this] { run_->Stop(); }},
        {keys::kBrowseArea, [this] { ChooseOutputFolder(); }},
        {keys::kOpenOutputArea, [this] { OpenOutputFolder(); }},
        {keys::kHelpMenuArea,
         [this] {
             // Brand editions open their own help menu at a different offset; PopupAt adds these
             // offsets to the frame's top-left.
             if (Editions::IsBrandEdition(state.EditionName))
                 PopupAt(keys::kBrandHelpMenu, 366, 64);
             else
                 PopupAt(keys::kHelpMenu, 246, 54);
         }},
        {keys::kFileMenuArea,
         [this] {
             // With the frame's top-left at (100, 200), a plain edition opens the file menu at
             // (116, 254) and a brand edition at (185, 264).
             const bool brand = Editions::IsBrandEdition(state.EditionName);
             PopupAt(keys::kFileMenu, brand ? 85 : 16, brand ? 64 : 54);
         }},
        {keys::kDvdFileMenuArea,
         [this] {
             const bool brand = Editions::IsBrandEdition(state.EditionName);
             // The DVD file menu uses the same offsets as the file menu, so both open in the same
             // place.
             PopupAt(keys::kDvdFileMenu, brand ? 85 : 16, brand ? 64 : 54);
         }},
        {keys::kToolsMenuArea, [this] { PopupAt(keys::kToolsMenu, 185, 54); }},
        {keys::kEditMenuArea, [this] { PopupAt(keys::kEditMenu, 70, 54); }},
        {keys::kActionsMenuArea, [this] { PopupAt(keys::kActionsMenu, 122, 54); }},
        {keys::kCutterArea, [this] { CutCommandRefused(); }},
    };
}

void MainWindow::OnSkinClick(const QString& name) {
    // Names are compared exactly; anything not listed does nothing.
    const auto it = clickCommands_.constFind(name);
    // constFind does not insert an empty entry for an unknown name, which operator[] on the hash
    // would do.
    if (it != clickCommands_.constEnd())
        it.value()();
}

void MainWindow::OnSkinMouseDown(const QString& name, Qt::MouseButton button, QPoint position) {
    // Any press on the skin closes the profile chooser first, whatever object it lands on.
    CloseChooser();
    // The title band moves the window, like the product-name picture.
    if (name.isEmpty() && button == Qt::LeftButton && position.y() < kTitleBandHeight) {
        // When StartSystemMove succeeds, the platform moves the window and dragging_ stays false;
        // only when it fails does the manual drag in OnSkinMouseMove take over, measured from
        // dragStart_.
        dragging_ = !StartSystemMove(this);
        dragStart_ = position;
    }
    // Pressing either play bar tells the preview that a bar drag has begun.
    if (IsPlayBar(name))
        Preview()->BarPressed();
}

void MainWindow::OnSkinMouseUp(const QString& name, Qt::MouseButton, QPoint) {
    // Releasing the button anywhere ends a manual window drag. While converting, a release on the
    // play bar is ignored and BarDragging is left as it is.
    dragging_ = false;
    if (state.Converting)
        return;
    if (IsPlayBar(name))
        Preview()->BarReleased(name == keys::kCutPlayBar);
    else
        state.BarDragging = false;  // let go beside the bar: the drag is over
}

// During a manual drag, each move shifts the window by the cursor's offset from dragStart_: a
// start of (50, 10) and a position of (70, 15) move it by (20, 5). If the left button was let go
// outside the window, the drag ends here. Hover hints are shown only when no drag is running.
void MainWindow::OnSkinMouseMove(const QString& name, QPoint position) {
    if (dragging_) {
        if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            move(pos() + position - dragStart_);
        else
            dragging_ = false;
        return;
    }
    // Names not in the hover table leave the current hint unchanged.
    const auto it = SkinHoverMessages().constFind(name);
    if (it != SkinHoverMessages().constEnd())
        ShowHint(it.value());
}

// Tracking on either bar is passed on with a flag for the cutter bar and the new scroll position;
// other objects are ignored.
void MainWindow::OnSkinScrollTrack(const QString& name, int position) {
    if (IsPlayBar(name))
        Preview()->BarTracked(name == keys::kCutPlayBar, position);
}

// The checks run in order, so previewing wins over converting: with both set, the warning is
// RefusedDuringPreview. When idle, chapter view (titles false) still refuses. The return is true
// whenever a warning was shown, so callers can stop.
bool MainWindow::CutCommandRefused() {
    std::optional<Message> refusal;
    if (state.Previewing)
        refusal = Message::RefusedDuringPreview;
    else if (state.Converting)
        refusal = Message::RefusedDuringConversion;
    else if (!jobs_->DiscView.titles)
        refusal = Message::CutNeedsTitleView;
    if (refusal)
        Prompts().Warning(this, MessageText(*refusal));
    return refusal.has_value();
}
