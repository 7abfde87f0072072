// The preview as the main window shows it: the library, the row played, the
// time displays and play bars of the main window and of the cutter.
#include <QDir>

#include "app/main_state.h"
#include "app/row_status.h"
#include "app/window_preview.h"
#include "app/window_preview_host.h"
#include "convert/job_template.h"
#include "desktop/user_prompts.h"
#include "keys/ui_keys.h"
#include "preview/cutter_window.h"
#include "preview/preview_library.h"
#include "preview/preview_player.h"
#include "preview/snapshot_name.h"
#include "skin/skin_surface.h"
#include "sources/clock.h"
#include "sources/dvd/dvd_texts.h"
#include "sources/job_list.h"

// Builds the player with this object as its PreviewHost, then gives the cutter this object as its
// CutterHost along with the same player and job list, so both surfaces drive one player.
WindowPreview::WindowPreview(const PartContext& context, WindowPreviewHost& host)
    : QObject(&context.window),
      window_(context.window),
      host_(host),
      state_(context.state),
      jobs_(context.jobs),
      prompts_(context.prompts),
      player_(std::make_unique<PreviewPlayer>(static_cast<PreviewHost*>(this), state_)) {
    // The cutter wears the skin's second form; the window takes its objects' clicks.
    cutter_ = new CutterWindow(this, player_.get(), &jobs_, state_, &window_);
    cutterSkin_ = new SkinSurface(cutter_);
    cutterSkin_->setObjectName(QStringLiteral("CutterSkin"));
    // lower() stacks the skin beneath the cutter's other child widgets, so the cutter's own
    // controls stay on top of it.
    cutterSkin_->lower();
}

WindowPreview::~WindowPreview() {
    // The player is released here, before any member is destroyed, so it never outlives the
    // library it plays through.
    player_.reset();
}

void WindowPreview::OpenCutter() {
    // When the host refuses, it has already shown the reason, so nothing more is said here.
    if (!host_.CutCommandRefused())
        cutter_->Open();
}

void WindowPreview::SaveSnapshot() {
    if (!state_.Previewing)
        return;
    // The same folder the conversion writes to, made with its parents.
    if (!host_.SettleOutputFolder())
        return;
    // mkpath returns true when the folder already exists, so only a failure to create it reaches
    // the warning.
    if (!QDir().mkpath(state_.OutputFolder)) {
        prompts_.Warning(
            &window_, QStringLiteral("The folder %1 cannot be made, so the picture was not saved.")
                          .arg(QDir::toNativeSeparators(state_.OutputFolder)));
        return;
    }
    // The free name is built from the output folder and the selected row's title text.
    const QString path =
        FreeSnapshotPath(state_.OutputFolder, jobs_.Text(state_.SelectedRow, JobList::kTitle));
    if (!player_->CatchPicture(path))
        prompts_.Warning(&window_, QStringLiteral("The picture could not be saved as %1.")
                                       .arg(QDir::toNativeSeparators(path)));
}

QRect WindowPreview::CutterObjectRect(const QString& object) const {
    const SkinObject* found = cutterSkin_->Object(object);
    // A missing skin object gives an empty QRect rather than a failure.
    return found ? found->Rect() : QRect();
}

void WindowPreview::SetCutterText(const QString& object, const QString& text) {
    if (SkinObject* found = cutterSkin_->Object(object)) {
        found->SetText(text);
        found->Redraw();
    }
}

QString WindowPreview::CutterText(const QString& object) const {
    const SkinObject* found = cutterSkin_->Object(object);
    return found ? found->Text() : QString();
}

void WindowPreview::SetCutterBar(int position) {
    // Routed through the shared play-bar path, so the cutter's progress image follows its slider
    // as well.
    SetPlayBar(true, position);
}

void WindowPreview::SetCutterBarEnabled(bool enabled) {
    // Only the enabled state changes here; visibility is left as it is.
    if (SkinObject* bar = PreviewObject(true, true)) {
        bar->SetEnabled(enabled);
        bar->Redraw();
    }
}

void WindowPreview::CutsChanged() {
    host_.CutsChanged();
}

// Picks the cutter's own skin or the main window's skin, then the play bar or the time text within
// it; the result may be null, so every caller checks it.
SkinObject* WindowPreview::PreviewObject(bool cutter, bool bar) const {
    SkinSurface* surface = cutter ? cutterSkin_ : host_.Skin();
    return surface->Object(cutter ? (bar ? keys::kCutPlayBar : keys::kCutPlayTimeText)
                                  : (bar ? keys::kPlayBar : keys::kPlayTimeText));
}

PreviewLibrary* WindowPreview::Library() {
    // The library loads on the first request and is kept; after a failed load library_ stays null,
    // so each later call tries again and shows the fault again.
    if (library_)
        return library_.get();
    QString error;
    library_ = PreviewLibrary::Load(state_.ProgramFolder, &error);
    // On failure the caller gets nullptr after the fault is shown.
    if (!library_)
        host_.ShowInstallationFault(QStringLiteral("The preview cannot be shown: %1").arg(error));
    return library_.get();
}

int WindowPreview::RowCount() const {
    return jobs_.RowCount();
}

int WindowPreview::SelectedListRow() const {
    return jobs_.FirstSelectedRow();
}

void WindowPreview::SelectListRow(int row) {
    jobs_.SelectOnly(row);
}

int WindowPreview::LongestRow() const {
    return jobs_.LongestRow();
}

QString WindowPreview::PreviewAddress(int row) const {
    const JobRow* record = jobs_.Record(row);
    if (!record)
        return QString();
    // A DVD row plays its whole title or chapter, whatever its cut.
    return record->IsDvd() ? VtsAddress(record->dvd, record->dvd.BeginSector, record->dvd.EndSector)
                           : record->source.SourcePath;
}

// An unknown row gives 0; a non-DVD row parses its duration text through ParseClock.
int32_t WindowPreview::RowDuration(int row) const {
    const JobRow* record = jobs_.Record(row);
    if (!record)
        return 0;
    return record->IsDvd() ? static_cast<int32_t>(record->dvd.Duration)
                           : static_cast<int32_t>(ParseClock(record->source.DurationText));
}

void WindowPreview::ShowPlayMark(int row, PlayMark mark) {
    ::ShowPlayMark(jobs_, row, mark);
}

bool WindowPreview::Converting() const {
    return state_.Converting;
}

void WindowPreview::RefuseDuringConversion() {
    prompts_.Warning(&window_, host_.MessageText(Message::RefusedDuringConversion));
}

void WindowPreview::PreviewingChanged() {
    host_.UpdateCommandStates();
}

QWidget* WindowPreview::MainPreviewPanel() {
    return host_.PreviewPanel();
}

void WindowPreview::SetPlayTime(bool cutter, const QString& text) {
    if (SkinObject* time = PreviewObject(cutter, false)) {
        time->SetText(text);
        time->Redraw();
    }
}

QString WindowPreview::PlayTimeText(bool cutter) const {
    const SkinObject* time = PreviewObject(cutter, false);
    return time ? time->Text() : QString();
}

// The slider is moved only when the bar exists, but the progress image is moved in either case.
void WindowPreview::SetPlayBar(bool cutter, int position) {
    if (SkinObject* bar = PreviewObject(cutter, true)) {
        bar->SetSliderPosition(position);
        bar->Redraw();
    }
    MovePlayProgress(cutter, position);
}

void WindowPreview::MovePlayProgress(bool cutter, int position) {
    host_.ShowPlayProgress(cutter, position);
}

int WindowPreview::PlayBarPosition(bool cutter) const {
    const SkinObject* bar = PreviewObject(cutter, true);
    return bar ? bar->SliderPosition() : 0;
}

void WindowPreview::SetPlayBarsEnabled(bool enabled) {
    // Handles the main bar (false) and then the cutter's bar (true).
    for (bool cutter : {false, true}) {
        if (SkinObject* bar = PreviewObject(cutter, true)) {
            // The main bar is hidden until the first preview has started.
            if (enabled)
                bar->SetVisible(true);
            bar->SetEnabled(enabled);
            bar->Redraw();
        }
    }
}

bool WindowPreview::RowHasPicture(int row) const {
    const JobRow* record = jobs_.Record(row);
    // A DVD row always counts as having a picture; a file row counts only when its video format
    // text is not empty.
    return record && (record->IsDvd() || !record->source.VideoFormat.isEmpty());
}

void WindowPreview::ShowPreviewProblem(bool cutter, const QString& text) {
    // A cutter problem goes to the cutter's hint text object; a main-window problem goes to the
    // host's hint line.
    if (cutter) {
        SetCutterText(keys::kCutHintText, text);
        return;
    }
    host_.ShowHintText(text);
}
