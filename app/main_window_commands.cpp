// Dispatch of the skin's objects and the image buttons to their commands.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include "app/desktop_actions.h"
#include "app/editions.h"
#include "app/image_button.h"
#include "app/main_window.h"
#include "app/maker_pages.h"
#include "app/skin_surface.h"
#include "app/user_prompts.h"

namespace {

constexpr int kTitleBandHeight = 32;

// Hover texts of the skin objects (message numbers of the catalogue).
const QHash<QString, int>& SkinHoverMessages() {
    static const QHash<QString, int> table = {
        {"profiles", 3}, {"profilestext", 3}, {"openfiles", 22},     {"chapter", 15},
        {"ifoopen", 2},  {"dvdopen", 1},      {"openfolder", 21},    {"converter", 17},
        {"remove", 23},  {"clear", 24},       {"stopconverter", 18}, {"browse", 19},
        {"open", 20},    {"play", 10},        {"stopplay", 12},      {"pause", 11},
        {"cutter", 16},  {"play_bar", 13},    {"play_time", 14},     {"audio", 4},
        {"subtitle", 5}, {"video_size", 6},   {"video_quality", 7},  {"audio_quality", 8},
        {"channels", 9}, {"hint1", 25},
    };
    return table;
}

struct ButtonRow {
    const char* name;
    const char* hint;
    int hoverMessage;  // 0: none
    int leaveMessage;  // 0: none
};

constexpr ButtonRow kButtonRows[] = {
    {"bt_dvdopen", "Add DVD", 1, 25},
    {"bt_ifo", "Add IFO file", 2, 25},
    {"bt_remove", "Remove Files", 23, 25},
    {"bt_clear", "Clear file list", 24, 25},
    {"bt_set", "Settings", 0, 25},
    {"bt_chapte", "Show Title or Chapter", 15, 25},
    {"bt_play", "Play", 10, 25},
    {"bt_playstop", "Stop", 12, 25},
    {"bt_cut", "Cut", 16, 25},
    {"bt_back", "Back", 0, 0},
    {"bt_next", "Forward", 0, 0},
    {"bt_images", "Save Image", 0, 0},
    {"bt_start", "Start conversion", 0, 0},
    {"Bt_Convertstop", "Stop conversion", 0, 0},
    {"bt_pause", "Stop conversion", 0, 0},
    {"bt_web", "About US", 0, 0},
};

}  // namespace

void MainWindow::ConnectButtons() {
    for (const ButtonRow& row : kButtonRows) {
        ImageButton* button = buttons_.value(QLatin1String(row.name));
        button->SetHint(QLatin1String(row.hint));
        connect(button, &ImageButton::Pressed, this, &MainWindow::CloseChooser);
        if (row.hoverMessage)
            connect(button, &ImageButton::Entered, this,
                    [this, m = row.hoverMessage] { ShowHint(m); });
        if (row.leaveMessage)
            connect(button, &ImageButton::Left, this,
                    [this, m = row.leaveMessage] { ShowHint(m); });
    }
    connect(buttons_["bt_set"], &ImageButton::Clicked, this, &MainWindow::ShowSettingsDialog);
    connect(buttons_["bt_web"], &ImageButton::Clicked, this,
            [this] { OpenHelpAddress(MakerPages::kContact); });
    connect(buttons_["bt_cut"], &ImageButton::Clicked, this, [this] { CutCommandRefused(); });
    connect(buttons_["bt_remove"], &ImageButton::Clicked, this, &MainWindow::RemoveSelected);
    connect(buttons_["bt_dvdopen"], &ImageButton::Clicked, this, &MainWindow::AddDvd);
    connect(buttons_["bt_ifo"], &ImageButton::Clicked, this, &MainWindow::AddIfoFiles);
    connect(buttons_["bt_chapte"], &ImageButton::Clicked, this, &MainWindow::ToggleTitleChapter);
    connect(buttons_["bt_start"], &ImageButton::Clicked, this, &MainWindow::StartConversion);
    connect(buttons_["Bt_Convertstop"], &ImageButton::Clicked, this, &MainWindow::StopConversion);
    connect(buttons_["bt_pause"], &ImageButton::Clicked, this, &MainWindow::PauseConversion);
    connect(buttons_["bt_clear"], &ImageButton::Clicked, this, &MainWindow::ClearList);

    clickCommands_ = {
        {"mainclose", [this] { close(); }},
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
    if (!state.Converting &&
        (name == QLatin1String("play_bar") || name == QLatin1String("cut_play_bar")))
        state.BarDragging = true;
}

void MainWindow::OnSkinMouseUp(const QString&, Qt::MouseButton, QPoint) {
    dragging_ = false;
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

void MainWindow::OnSkinScrollTrack(const QString&, int) {
    // Seeking the preview from its bars belongs to the player.
}

bool MainWindow::CutCommandRefused() {
    int message = 0;
    if (state.Previewing)
        message = 27;
    else if (state.Converting)
        message = 26;
    else if (!state.TitleView)
        message = 28;
    if (message)
        context_.prompts->Warning(this, GetMessageText(message));
    return message != 0;
}
