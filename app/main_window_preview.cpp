// The preview as the main window shows it: the library, the row played, the
// time displays and play bars of the main window and of the cutter.
#include <QDir>
#include <QFrame>
#include <QLineEdit>

#include "app/main_window.h"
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

// Must run before anything that reads cutterSkin_ or cutterWindow_, because the cutter text, bar
// and object helpers below use them without a null check. The player receives this window as its
// PreviewHost.
void MainWindow::CreatePreview() {
    preview_ = std::make_unique<PreviewPlayer>(static_cast<PreviewHost*>(this), state);

    // The cutter wears the skin's second form; its objects report through
    // the same handlers as the main window's.
    cutterWindow_ = new CutterWindow(this, preview_.get(), jobs_.get(), state, this);
    cutterSkin_ = new SkinSurface(cutterWindow_);
    cutterSkin_->setObjectName(QStringLiteral("CutterSkin"));
    // lower() puts the skin surface at the bottom of the cutter window's child stack, so the
    // cutter's other child widgets paint over it.
    cutterSkin_->lower();
    connect(cutterSkin_, &SkinSurface::Click, this, &MainWindow::OnSkinClick);
    connect(cutterSkin_, &SkinSurface::MouseDown, this, &MainWindow::OnSkinMouseDown);
    connect(cutterSkin_, &SkinSurface::MouseUp, this, &MainWindow::OnSkinMouseUp);
    connect(cutterSkin_, &SkinSurface::ScrollTrack, this, &MainWindow::OnSkinScrollTrack);
}

// CutCommandRefused decides whether the cutter may open; when it refuses, nothing more happens
// here.
void MainWindow::OpenCutter() {
    if (!CutCommandRefused())
        cutterWindow_->Open();
}

// Nothing is saved unless a preview is playing. SettleOutputFolder may refuse, for example for an
// empty folder box, and then no warning is added here. The file path comes from FreeSnapshotPath,
// given the folder and the title text of the selected row.
void MainWindow::SaveSnapshot() {
    if (!state.Previewing)
        return;
    // The same folder the conversion writes to, made with its parents.
    if (!SettleOutputFolder())
        return;
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be created
    // reaches this warning.
    if (!QDir().mkpath(state.OutputFolder)) {
        context_.prompts->Warning(
            this, QStringLiteral("The folder %1 cannot be made, so the picture was not saved.")
                      .arg(QDir::toNativeSeparators(state.OutputFolder)));
        return;
    }
    const QString path =
        FreeSnapshotPath(state.OutputFolder, jobs_->Text(state.SelectedRow, JobList::kTitle));
    if (!preview_->CatchPicture(path))
        context_.prompts->Warning(this, QStringLiteral("The picture could not be saved as %1.")
                                            .arg(QDir::toNativeSeparators(path)));
}

// A name that the cutter skin does not have gives an empty QRect rather than a dereference of
// null.
QRect MainWindow::CutterObjectRect(const QString& object) const {
    const SkinObject* found = cutterSkin_->Object(object);
    return found ? found->Rect() : QRect();
}

// An unknown object name changes nothing; a known one gets its text and is then redrawn.
void MainWindow::SetCutterText(const QString& object, const QString& text) {
    if (SkinObject* found = cutterSkin_->Object(object)) {
        found->SetText(text);
        found->Redraw();
    }
}

QString MainWindow::CutterText(const QString& object) const {
    const SkinObject* found = cutterSkin_->Object(object);
    return found ? found->Text() : QString();
}

// Goes through SetPlayBar, so the cutter's slider and its progress fill move together.
void MainWindow::SetCutterBar(int position) {
    SetPlayBar(true, position);
}

void MainWindow::SetCutterBarEnabled(bool enabled) {
    // The flags true, true select the cutter's play bar on the cutter skin.
    if (SkinObject* bar = PreviewObject(true, true)) {
        bar->SetEnabled(enabled);
        bar->Redraw();
    }
}

void MainWindow::CutsChanged() {
    UpdateSizeEstimates();
}

// cutter picks the cutter skin over the main skin, and bar picks the play bar over the time text.
// For example, (true, false) looks up kCutPlayTimeText on cutterSkin_. Whatever Object returns is
// passed on, and every caller tests it for null.
SkinObject* MainWindow::PreviewObject(bool cutter, bool bar) const {
    SkinSurface* surface = cutter ? cutterSkin_ : skin_;
    return surface->Object(cutter ? (bar ? keys::kCutPlayBar : keys::kCutPlayTimeText)
                                  : (bar ? keys::kPlayBar : keys::kPlayTimeText));
}

// The library is loaded on first use and cached in previewLibrary_. When loading fails, the fault
// is shown and null is returned; because nothing is cached, the next call tries again and shows
// the fault again.
PreviewLibrary* MainWindow::Library() {
    if (previewLibrary_)
        return previewLibrary_.get();
    QString error;
    previewLibrary_ = PreviewLibrary::Load(state.ProgramFolder, &error);
    if (!previewLibrary_)
        ShowInstallationFault(QStringLiteral("The preview cannot be shown: %1").arg(error));
    return previewLibrary_.get();
}

int MainWindow::SelectedListRow() const {
    return jobs_->FirstSelectedRow();
}

void MainWindow::SelectListRow(int row) {
    jobs_->SelectOnly(row);
}

int MainWindow::LongestRow() const {
    return jobs_->LongestRow();
}

// A row without a record gives an empty address. A DVD row is addressed through VtsAddress over
// its begin and end sectors; any other row plays its source path.
QString MainWindow::PreviewAddress(int row) const {
    const JobRow* record = jobs_->Record(row);
    if (!record)
        return QString();
    // A DVD row plays its whole title or chapter, whatever its cut.
    return record->IsDvd() ? VtsAddress(record->dvd, record->dvd.BeginSector, record->dvd.EndSector)
                           : record->source.SourcePath;
}

// DVD rows use their stored duration, and file rows parse their duration text with ParseClock.
// Both results are narrowed to int32_t, and a missing record gives 0.
int32_t MainWindow::RowDuration(int row) const {
    const JobRow* record = jobs_->Record(row);
    if (!record)
        return 0;
    return record->IsDvd() ? static_cast<int32_t>(record->dvd.Duration)
                           : static_cast<int32_t>(ParseClock(record->source.DurationText));
}

QString MainWindow::RowStatus(int row) const {
    return jobs_->Text(row, JobList::kStatus);
}

void MainWindow::SetRowStatus(int row, const QString& text) {
    jobs_->SetText(row, JobList::kStatus, text);
}

bool MainWindow::Converting() const {
    return state.Converting;
}

void MainWindow::RefuseDuringConversion() {
    context_.prompts->Warning(this, MessageText(Message::RefusedDuringConversion));
}

void MainWindow::PreviewingChanged() {
    UpdateCommandStates();
}

QWidget* MainWindow::MainPreviewPanel() {
    return previewPanel_;
}

void MainWindow::SetPlayTime(bool cutter, const QString& text) {
    if (SkinObject* time = PreviewObject(cutter, false)) {
        time->SetText(text);
        time->Redraw();
    }
}

QString MainWindow::PlayTimeText(bool cutter) const {
    const SkinObject* time = PreviewObject(cutter, false);
    return time ? time->Text() : QString();
}

// The slider moves only when the skin has the bar, but the progress fill is moved in either case.
void MainWindow::SetPlayBar(bool cutter, int position) {
    if (SkinObject* bar = PreviewObject(cutter, true)) {
        bar->SetSliderPosition(position);
        bar->Redraw();
    }
    MovePlayProgress(cutter, position);
}

void MainWindow::MovePlayProgress(bool cutter, int position) {
    if (cutter)
        SetCutProgress(position);
    else
        SetPlayProgress(position);
}

int MainWindow::PlayBarPosition(bool cutter) const {
    const SkinObject* bar = PreviewObject(cutter, true);
    return bar ? bar->SliderPosition() : 0;
}

// Both bars are handled, the main one first and then the cutter's, and a bar missing from its skin
// is skipped. Disabling never hides a bar, so the main bar stays visible once it has been shown.
void MainWindow::SetPlayBarsEnabled(bool enabled) {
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

// A DVD row always counts as having a picture, a file row only when its VideoFormat is not empty,
// and a missing record gives false.
bool MainWindow::RowHasPicture(int row) const {
    const JobRow* record = jobs_->Record(row);
    return record && (record->IsDvd() || !record->source.VideoFormat.isEmpty());
}

// Cutter problems go into the cutter's hint text object. Main-window problems go into hint_ and
// are dropped when hint_ is null.
void MainWindow::ShowPreviewProblem(bool cutter, const QString& text) {
    if (cutter) {
        SetCutterText(keys::kCutHintText, text);
        return;
    }
    if (hint_) {
        hint_->SetText(text);
        hint_->Redraw();
    }
}
