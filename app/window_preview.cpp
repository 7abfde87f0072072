// The preview as the main window shows it: the library, the row played, the
// time displays and play bars of the main window and of the cutter.
#include <QDir>
#include <QFrame>
#include <QLineEdit>

#include "app/main_window.h"
#include "app/window_journal.h"
#include "app/window_preview.h"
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

WindowPreview::WindowPreview(MainWindow& window)
    : QObject(&window),
      window_(window),
      player_(std::make_unique<PreviewPlayer>(static_cast<PreviewHost*>(this), window.state)) {
    // The cutter wears the skin's second form; its objects report through
    // the same handlers as the main window's.
    cutter_ = new CutterWindow(this, player_.get(), &window.Jobs(), window.state, &window);
    cutterSkin_ = new SkinSurface(cutter_);
    cutterSkin_->setObjectName(QStringLiteral("CutterSkin"));
    cutterSkin_->lower();
    connect(cutterSkin_, &SkinSurface::Click, &window, &MainWindow::OnSkinClick);
    connect(cutterSkin_, &SkinSurface::MouseDown, &window, &MainWindow::OnSkinMouseDown);
    connect(cutterSkin_, &SkinSurface::MouseUp, &window, &MainWindow::OnSkinMouseUp);
    connect(cutterSkin_, &SkinSurface::ScrollTrack, &window, &MainWindow::OnSkinScrollTrack);
}

WindowPreview::~WindowPreview() {
    player_.reset();
}

void WindowPreview::OpenCutter() {
    if (!window_.CutCommandRefused())
        cutter_->Open();
}

void WindowPreview::SaveSnapshot() {
    if (!window_.state.Previewing)
        return;
    // The same folder the conversion writes to, made with its parents.
    if (!window_.SettleOutputFolder())
        return;
    if (!QDir().mkpath(window_.state.OutputFolder)) {
        window_.Prompts().Warning(
            &window_, QStringLiteral("The folder %1 cannot be made, so the picture was not saved.")
                          .arg(QDir::toNativeSeparators(window_.state.OutputFolder)));
        return;
    }
    const QString path =
        FreeSnapshotPath(window_.state.OutputFolder,
                         window_.Jobs().Text(window_.state.SelectedRow, JobList::kTitle));
    if (!player_->CatchPicture(path))
        window_.Prompts().Warning(&window_, QStringLiteral("The picture could not be saved as %1.")
                                                .arg(QDir::toNativeSeparators(path)));
}

QRect WindowPreview::CutterObjectRect(const QString& object) const {
    const SkinObject* found = cutterSkin_->Object(object);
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
    SetPlayBar(true, position);
}

void WindowPreview::SetCutterBarEnabled(bool enabled) {
    if (SkinObject* bar = PreviewObject(true, true)) {
        bar->SetEnabled(enabled);
        bar->Redraw();
    }
}

void WindowPreview::CutsChanged() {
    window_.UpdateSizeEstimates();
    window_.Journal().ListChanged();
}

SkinObject* WindowPreview::PreviewObject(bool cutter, bool bar) const {
    SkinSurface* surface = cutter ? cutterSkin_ : window_.Skin();
    return surface->Object(cutter ? (bar ? keys::kCutPlayBar : keys::kCutPlayTimeText)
                                  : (bar ? keys::kPlayBar : keys::kPlayTimeText));
}

PreviewLibrary* WindowPreview::Library() {
    if (library_)
        return library_.get();
    QString error;
    library_ = PreviewLibrary::Load(window_.state.ProgramFolder, &error);
    if (!library_)
        window_.ShowInstallationFault(QStringLiteral("The preview cannot be shown: %1").arg(error));
    return library_.get();
}

int WindowPreview::RowCount() const {
    return window_.Jobs().RowCount();
}

int WindowPreview::SelectedListRow() const {
    return window_.Jobs().FirstSelectedRow();
}

void WindowPreview::SelectListRow(int row) {
    window_.Jobs().SelectOnly(row);
}

int WindowPreview::LongestRow() const {
    return window_.Jobs().LongestRow();
}

QString WindowPreview::PreviewAddress(int row) const {
    const JobRow* record = window_.Jobs().Record(row);
    if (!record)
        return QString();
    // A DVD row plays its whole title or chapter, whatever its cut.
    return record->IsDvd() ? VtsAddress(record->dvd, record->dvd.BeginSector, record->dvd.EndSector)
                           : record->source.SourcePath;
}

int32_t WindowPreview::RowDuration(int row) const {
    const JobRow* record = window_.Jobs().Record(row);
    if (!record)
        return 0;
    return record->IsDvd() ? static_cast<int32_t>(record->dvd.Duration)
                           : static_cast<int32_t>(ParseClock(record->source.DurationText));
}

QString WindowPreview::RowStatus(int row) const {
    return window_.Jobs().Text(row, JobList::kStatus);
}

void WindowPreview::SetRowStatus(int row, const QString& text) {
    window_.Jobs().SetText(row, JobList::kStatus, text);
}

bool WindowPreview::Converting() const {
    return window_.state.Converting;
}

void WindowPreview::RefuseDuringConversion() {
    window_.Prompts().Warning(&window_, window_.MessageText(Message::RefusedDuringConversion));
}

void WindowPreview::PreviewingChanged() {
    window_.UpdateCommandStates();
}

QWidget* WindowPreview::MainPreviewPanel() {
    return window_.PreviewPanel();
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

void WindowPreview::SetPlayBar(bool cutter, int position) {
    if (SkinObject* bar = PreviewObject(cutter, true)) {
        bar->SetSliderPosition(position);
        bar->Redraw();
    }
    MovePlayProgress(cutter, position);
}

void WindowPreview::MovePlayProgress(bool cutter, int position) {
    if (cutter)
        window_.SetCutProgress(position);
    else
        window_.SetPlayProgress(position);
}

int WindowPreview::PlayBarPosition(bool cutter) const {
    const SkinObject* bar = PreviewObject(cutter, true);
    return bar ? bar->SliderPosition() : 0;
}

void WindowPreview::SetPlayBarsEnabled(bool enabled) {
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
    const JobRow* record = window_.Jobs().Record(row);
    return record && (record->IsDvd() || !record->source.VideoFormat.isEmpty());
}

void WindowPreview::ShowPreviewProblem(bool cutter, const QString& text) {
    if (cutter) {
        SetCutterText(keys::kCutHintText, text);
        return;
    }
    window_.ShowHintText(text);
}
