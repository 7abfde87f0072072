// Dispatch of the skin's objects and the image buttons to their commands.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <optional>

#include "app/desktop_actions.h"
#include "app/editions.h"
#include "app/image_button.h"
#include "app/main_window.h"
#include "app/maker_pages.h"
#include "app/skin_surface.h"
#include "app/user_prompts.h"
#include "preview/cutter_window.h"
#include "preview/preview_player.h"

namespace {

constexpr int kTitleBandHeight = 32;

bool IsPlayBar(const QString& name) {
    return name == QLatin1String("play_bar") || name == QLatin1String("cut_play_bar");
}

// Hover texts of the skin objects.
const QHash<QString, Message>& SkinHoverMessages() {
    using M = Message;
    static const QHash<QString, Message> table = {
        {"profiles", M::HoverProfiles},
        {"profilestext", M::HoverProfiles},
        {"openfiles", M::HoverAddFiles},
        {"chapter", M::HoverTitleChapter},
        {"ifoopen", M::HoverAddIfo},
        {"dvdopen", M::HoverAddDvd},
        {"openfolder", M::HoverAddFolder},
        {"converter", M::HoverStartConversion},
        {"remove", M::HoverRemove},
        {"clear", M::HoverClear},
        {"stopconverter", M::HoverStopConversion},
        {"browse", M::HoverBrowseOutput},
        {"open", M::HoverOpenOutput},
        {"play", M::HoverPlay},
        {"stopplay", M::HoverStopPlay},
        {"pause", M::HoverPause},
        {"cutter", M::HoverCutter},
        {"play_bar", M::HoverPlayBar},
        {"play_time", M::HoverPlayTime},
        {"audio", M::HoverAudioStream},
        {"subtitle", M::HoverSubtitle},
        {"video_size", M::HoverVideoSize},
        {"video_quality", M::HoverVideoQuality},
        {"audio_quality", M::HoverAudioQuality},
        {"channels", M::HoverChannels},
        {"hint1", M::RestingHint},
    };
    return table;
}

struct ButtonRow {
    const char* name;
    const char* hint;
    std::optional<Message> hover;
    std::optional<Message> leave;
};

const ButtonRow kButtonRows[] = {
    {"bt_dvdopen", "Add DVD", Message::HoverAddDvd, Message::RestingHint},
    {"bt_ifo", "Add IFO file", Message::HoverAddIfo, Message::RestingHint},
    {"bt_remove", "Remove Files", Message::HoverRemove, Message::RestingHint},
    {"bt_clear", "Clear file list", Message::HoverClear, Message::RestingHint},
    {"bt_set", "Settings", std::nullopt, Message::RestingHint},
    {"bt_chapte", "Show Title or Chapter", Message::HoverTitleChapter, Message::RestingHint},
    {"bt_play", "Play", Message::HoverPlay, Message::RestingHint},
    {"bt_playstop", "Stop", Message::HoverStopPlay, Message::RestingHint},
    {"bt_cut", "Cut", Message::HoverCutter, Message::RestingHint},
    {"bt_back", "Back", std::nullopt, std::nullopt},
    {"bt_next", "Forward", std::nullopt, std::nullopt},
    {"bt_images", "Save Image", std::nullopt, std::nullopt},
    {"bt_start", "Start conversion", std::nullopt, std::nullopt},
    {"Bt_Convertstop", "Stop conversion", std::nullopt, std::nullopt},
    {"bt_pause", "Stop conversion", std::nullopt, std::nullopt},
    {"bt_web", "About US", std::nullopt, std::nullopt},
};

}  // namespace

void MainWindow::ConnectButtons() {
    for (const ButtonRow& row : kButtonRows) {
        ImageButton* button = buttons_.value(QLatin1String(row.name));
        button->SetHint(QLatin1String(row.hint));
        connect(button, &ImageButton::Pressed, this, &MainWindow::CloseChooser);
        if (row.hover)
            connect(button, &ImageButton::Entered, this, [this, m = *row.hover] { ShowHint(m); });
        if (row.leave)
            connect(button, &ImageButton::Left, this, [this, m = *row.leave] { ShowHint(m); });
    }
    connect(buttons_["bt_set"], &ImageButton::Clicked, this, &MainWindow::ShowSettingsDialog);
    connect(buttons_["bt_web"], &ImageButton::Clicked, this,
            [this] { OpenHelpAddress(MakerPages::kContact); });
    connect(buttons_["bt_cut"], &ImageButton::Clicked, this, &MainWindow::OpenCutter);
    connect(buttons_["bt_images"], &ImageButton::Clicked, this, &MainWindow::SaveSnapshot);
    connect(buttons_["bt_remove"], &ImageButton::Clicked, this, &MainWindow::RemoveSelected);
    connect(buttons_["bt_dvdopen"], &ImageButton::Clicked, this, &MainWindow::AddDvd);
    connect(buttons_["bt_ifo"], &ImageButton::Clicked, this, &MainWindow::AddIfoFiles);
    connect(buttons_["bt_chapte"], &ImageButton::Clicked, this, &MainWindow::ToggleTitleChapter);
    connect(buttons_["bt_start"], &ImageButton::Clicked, this, &MainWindow::StartConversion);
    connect(buttons_["Bt_Convertstop"], &ImageButton::Clicked, this, &MainWindow::StopConversion);
    connect(buttons_["bt_pause"], &ImageButton::Clicked, this, &MainWindow::PauseConversion);
    connect(buttons_["bt_clear"], &ImageButton::Clicked, this, &MainWindow::ClearList);
    connect(buttons_["bt_play"], &ImageButton::Clicked, this, [this] { preview_->StartPreview(); });
    connect(buttons_["bt_playstop"], &ImageButton::Clicked, this,
            [this] { preview_->StopPreview(); });
    connect(buttons_["bt_back"], &ImageButton::Clicked, this,
            [this] { preview_->StepBack(false); });
    connect(buttons_["bt_next"], &ImageButton::Clicked, this,
            [this] { preview_->StepForward(false); });

    clickCommands_ = {
        {"mainclose",
         [this] {
             if (state.Previewing)
                 preview_->StopPreview();
             close();
         }},
        {"stop", [this] { preview_->StopPreview(); }},
        {"pause", [this] { preview_->TogglePause(); }},
        // The main window's own play and stop objects preview as its buttons do.
        {"play",
         [this] {
             if (cutterWindow_->isVisible())
                 cutterWindow_->Play();
             else
                 preview_->StartPreview();
         }},
        {"stopplay", [this] { preview_->StopPreview(); }},
        {"begin", [this] { cutterWindow_->SetCutBegin(); }},
        {"end", [this] { cutterWindow_->SetCutEnd(); }},
        {"hou", [this] { cutterWindow_->Back(); }},
        {"qian", [this] { cutterWindow_->Forward(); }},
        {"cutclose", [this] { cutterWindow_->CloseCutter(); }},
        {"mainmin", [this] { showMinimized(); }},
        {"openfiles", [this] { AddFiles(); }},
        {"openfolder", [this] { AddFolder(); }},
        {"remove", [this] { RemoveSelected(); }},
        {"clear", [this] { ClearList(); }},
        {"profiles", [this] { ShowProfileChooser(profile_.selectedProfile); }},
        {"converter", [this] { StartConversion(); }},
        {"dvdopen", [this] { AddDvd(); }},
        {"ifoopen", [this] { AddIfoFiles(); }},
        {"chapter", [this] { ToggleTitleChapter(); }},
        {"stopconverter", [this] { StopConversion(); }},
        {"browse", [this] { ChooseOutputFolder(); }},
        {"open", [this] { OpenOutputFolder(); }},
        {"help",
         [this] {
             if (Editions::IsBrandEdition(state.EditionName))
                 PopupAt("pop_help", 366, 64);
             else
                 PopupAt("zm_pop_help", 246, 54);
         }},
        {"file",
         [this] {
             const bool brand = Editions::IsBrandEdition(state.EditionName);
             PopupAt("zm_popup_file", brand ? 85 : 16, brand ? 64 : 54);
         }},
        {"dvdfile",
         [this] {
             const bool brand = Editions::IsBrandEdition(state.EditionName);
             PopupAt("pop_dvd", brand ? 85 : 16, brand ? 64 : 54);
         }},
        {"register", [this] { PopupAt("zm_pop_tools", 185, 54); }},
        {"settings", [this] { PopupAt("zm_pop_edit", 70, 54); }},
        {"purchase", [this] { PopupAt("zm_pop_actions", 122, 54); }},
        {"cutter", [this] { CutCommandRefused(); }},
    };
}

void MainWindow::OnSkinClick(const QString& name) {
    // Names are compared exactly; anything not listed does nothing.
    const auto it = clickCommands_.constFind(name);
    if (it != clickCommands_.constEnd())
        it.value()();
}

void MainWindow::OnSkinMouseDown(const QString& name, Qt::MouseButton button, QPoint position) {
    CloseChooser();
    // The title band moves the window, like the product-name picture.
    if (name.isEmpty() && button == Qt::LeftButton && position.y() < kTitleBandHeight) {
        dragging_ = true;
        dragStart_ = position;
    }
    if (IsPlayBar(name))
        preview_->BarPressed();
}

void MainWindow::OnSkinMouseUp(const QString& name, Qt::MouseButton, QPoint) {
    dragging_ = false;
    if (state.Converting)
        return;
    if (IsPlayBar(name))
        preview_->BarReleased(name == QLatin1String("cut_play_bar"));
    else
        state.BarDragging = false;  // let go beside the bar: the drag is over
}

void MainWindow::OnSkinMouseMove(const QString& name, QPoint position) {
    if (dragging_) {
        if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            move(pos() + position - dragStart_);
        else
            dragging_ = false;
        return;
    }
    const auto it = SkinHoverMessages().constFind(name);
    if (it != SkinHoverMessages().constEnd())
        ShowHint(it.value());
}

void MainWindow::OnSkinScrollTrack(const QString& name, int position) {
    if (IsPlayBar(name))
        preview_->BarTracked(name == QLatin1String("cut_play_bar"), position);
}

bool MainWindow::CutCommandRefused() {
    std::optional<Message> refusal;
    if (state.Previewing)
        refusal = Message::RefusedDuringPreview;
    else if (state.Converting)
        refusal = Message::RefusedDuringConversion;
    else if (!state.TitleView)
        refusal = Message::CutNeedsTitleView;
    if (refusal)
        context_.prompts->Warning(this, MessageText(*refusal));
    return refusal.has_value();
}
