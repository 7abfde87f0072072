/*
 * Plays one row at a time through the library and keeps the time display and the play bar of
 * whichever window is playing. BeginPlayback prepares every run: it waits for the previous worker,
 * resets the flags and the clock, creates the library's window in the panel and starts the refresh
 * timer. The main panel's Play runs on a worker thread that posts PlaybackEnded back to this
 * thread. The cutter's Play blocks on the window thread. The library's argument-less callback
 * reaches the player through the static active_ and releases the held clock. Each run gets a
 * number, so an end that arrives late for an earlier run is ignored.
 */
#include "preview/preview_player.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <algorithm>

#include "preview/mul_div.h"
#include "preview/preview_host.h"
#include "preview/preview_library.h"
#include "sources/clock.h"

namespace {
// Play bars run from 0 to this value, so a bar position is in ten-thousandths of the row's
// duration.
constexpr int kBarScale = 10000;
constexpr int32_t kStepSeconds = 30;
// The displays show whole seconds; a quarter of a second keeps them at most
// that far behind the picture.
constexpr int kRefreshMs = 250;
}  // namespace

PreviewPlayer* PreviewPlayer::active_ = nullptr;

PreviewPlayer::PreviewPlayer(PreviewHost* host, PreviewState& state, QObject* parent)
    : QObject(parent), host_(host), state_(state) {
    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &PreviewPlayer::Tick);
    // The library's event callback carries no context, so it can only find the player through this
    // pointer. Only the most recently constructed player receives it.
    active_ = this;
}

PreviewPlayer::~PreviewPlayer() {
    // Stopping first makes the library's Play return; otherwise WaitForWorker would wait until the
    // whole range had played.
    if (state_.Previewing)
        if (PreviewLibrary* library = host_->Library())
            library->Stop();
    WaitForWorker();
    if (active_ == this)
        active_ = nullptr;
}

int32_t PreviewPlayer::Duration() const {
    return host_->RowDuration(state_.SelectedRow);
}

void PreviewPlayer::WaitForWorker() {
    if (!worker_)
        return;
    // The library may need the window thread to take its window down, so
    // the wait keeps events flowing.
    while (!worker_->wait(10))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    worker_.reset();
}

bool PreviewPlayer::BeginPlayback(int row, QWidget* panel) {
    PreviewLibrary* library = host_->Library();
    if (!library || !panel)
        return false;
    // The previous preview's window must be gone before the next one is made.
    starting_ = true;
    WaitForWorker();
    starting_ = false;
    // The new run number tags this playback's end; a PlaybackEnded carrying an older number
    // returns without doing anything.
    ++run_;
    state_.Previewing = true;
    state_.PreviewPaused = false;
    state_.SelectedRow = row;
    pictureShown_ = false;
    seeking_ = false;
    clock_.Hold(0);
    panel->show();
    library->InitPreviewWindow(static_cast<uintptr_t>(panel->winId()), panel->width(),
                               panel->height());
    library->SetEventFunction(&PreviewPlayer::PreviewStartedCallback);
    // Watches the library from the start: a Play that ends before its first
    // picture ends the preview too.
    timer_.start();
    return true;
}

void PreviewPlayer::StartPreview() {
    if (starting_ || host_->RowCount() == 0)
        return;
    if (host_->SelectedListRow() < 0)
        host_->SelectListRow(host_->LongestRow());
    if (host_->Converting()) {
        host_->RefuseDuringConversion();
        return;
    }
    // Start on a paused preview resumes it: TogglePause flips it back to playing, and then the
    // Previewing check below returns.
    if (state_.PreviewPaused)
        TogglePause();
    if (state_.Previewing)
        return;
    const int row = host_->SelectedListRow();
    if (row < 0 || !BeginPlayback(row, host_->MainPreviewPanel()))
        return;
    PreviewLibrary* library = host_->Library();
    const QString address = host_->PreviewAddress(row);
    const uint64_t run = run_;
    // The run number is captured by value and the end is posted queued, so PlaybackEnded runs on
    // the player's thread and can tell whether this run is still the current one.
    worker_.reset(QThread::create([this, library, address, run] {
        library->Play(address);
        library->DestroyPreviewWindow();
        QMetaObject::invokeMethod(
            this, [this, run] { PlaybackEnded(run); }, Qt::QueuedConnection);
    }));
    worker_->start();
    host_->PreviewingChanged();
}

void PreviewPlayer::PlayInCutter(int row, QWidget* panel) {
    if (state_.PreviewPaused)
        TogglePause();
    if (state_.Previewing || starting_ || row < 0 || row >= host_->RowCount())
        return;
    if (!BeginPlayback(row, panel))
        return;
    host_->PreviewingChanged();
    PreviewLibrary* library = host_->Library();
    const uint64_t run = run_;
    // Play blocks here while the window keeps handling events, so the player may be destroyed
    // before it returns; self turns null in that case and no member is touched.
    QPointer<PreviewPlayer> self(this);
    library->Play(host_->PreviewAddress(row));
    library->DestroyPreviewWindow();
    if (self)
        PlaybackEnded(run);
}

void PreviewPlayer::PlaybackEnded(uint64_t run) {
    if (run != run_ || !state_.Previewing)
        return;  // that preview was already ended
    // Read before StopPreview, which clears pictureShown_; a run that ended without any picture
    // gets a hint explaining why.
    const bool seen = pictureShown_;
    StopPreview();
    if (seen)
        return;
    const bool cutter = state_.CutterOpen;
    host_->ShowPreviewProblem(cutter, host_->RowHasPicture(state_.SelectedRow)
                                          ? QStringLiteral("This source cannot be played.")
                                          : QStringLiteral("This file has no picture to preview."));
}

void PreviewPlayer::StopPreview() {
    if (state_.Previewing)
        if (PreviewLibrary* library = host_->Library())
            library->Stop();
    if (QWidget* panel = host_->MainPreviewPanel())
        panel->hide();
    timer_.stop();
    clock_.Hold(0);
    pictureShown_ = false;
    seeking_ = false;
    // Both windows' time displays and bars are reset, since either one may have been showing the
    // clock.
    for (bool cutter : {false, true}) {
        host_->SetPlayBar(cutter, 0);
        host_->SetPlayTime(cutter, FormatClock(0));
    }
    // The row may have been removed since the mark was set, so the index is checked against the
    // current count.
    if (statusRow_ >= 0 && statusRow_ < host_->RowCount())
        host_->ShowPlayMark(statusRow_, PlayMark::None);
    statusRow_ = -1;
    state_.Previewing = false;
    // A new preview starts playing: its first pause command pauses.
    state_.PreviewPaused = false;
    host_->PreviewingChanged();
    host_->SetPlayBarsEnabled(false);
}

void PreviewPlayer::TogglePause() {
    if (!state_.Previewing)
        return;
    PreviewLibrary* library = host_->Library();
    if (!library)
        return;
    state_.PreviewPaused = !state_.PreviewPaused;
    library->Pause();
    // When another row has been selected since, its mark is cleared and the mark moves to the
    // previewed row.
    if (statusRow_ != state_.SelectedRow) {
        if (statusRow_ >= 0 && statusRow_ < host_->RowCount())
            host_->ShowPlayMark(statusRow_, PlayMark::None);
        statusRow_ = state_.SelectedRow;
    }
    if (state_.PreviewPaused) {
        host_->ShowPlayMark(state_.SelectedRow, PlayMark::Paused);
        clock_.Pause();
    } else {
        host_->ShowPlayMark(state_.SelectedRow, PlayMark::Playing);
        // Before the picture a seek went to, the clock waits for it.
        if (pictureShown_ && !seeking_)
            clock_.Run();
    }
    ShowClock();
}

void PreviewPlayer::PreviewStartedCallback() {
    PreviewPlayer* player = active_;
    if (!player)
        return;
    // In the cutter the library calls back on the window thread and the call is direct; from the
    // worker thread the call is queued to the player's thread.
    if (QThread::currentThread() == player->thread()) {
        player->PreviewStarted();
        return;
    }
    QMetaObject::invokeMethod(player, &PreviewPlayer::PreviewStarted, Qt::QueuedConnection);
}

void PreviewPlayer::PreviewStarted() {
    if (!state_.Previewing)
        return;
    pictureShown_ = true;
    seeking_ = false;
    host_->SetPlayBarsEnabled(true);
    // A seek while paused shows its picture but the clock stays still.
    if (!state_.PreviewPaused)
        clock_.Run();
    ShowClock();
}

void PreviewPlayer::Tick() {
    PreviewLibrary* library = host_->Library();
    // Once a picture was shown, a negative sector means the library's run is over.
    if (!library || (pictureShown_ && library->BeginSector() < 0)) {
        StopPreview();
        return;
    }
    if (!pictureShown_)
        return;
    // The clock runs on the wall clock, so it can reach the row's length before the library ends;
    // for example, at 600 of 600 seconds the preview stops here.
    if (clock_.Seconds() >= Duration()) {
        StopPreview();
        return;
    }
    ShowClock();
}

void PreviewPlayer::ShowClock() {
    // A bar being dragged shows where it would go, not the clock.
    if (!state_.Previewing || state_.BarDragging)
        return;
    const bool cutter = state_.CutterOpen;
    const int32_t seconds = clock_.Seconds();
    const QString text = FormatClock(seconds);
    // For example, 150 seconds of 600 gives 2500. A zero duration makes MulDiv return -1, which
    // the clamp turns into 0.
    const int position = std::clamp(MulDiv(seconds, kBarScale, Duration()), 0, kBarScale);
    // Only changed values are written, so the quarter-second timer does not keep resetting an
    // unchanged display.
    if (host_->PlayTimeText(cutter) != text)
        host_->SetPlayTime(cutter, text);
    if (host_->PlayBarPosition(cutter) != position)
        host_->SetPlayBar(cutter, position);
}

void PreviewPlayer::SeekTo(int32_t seconds) {
    PreviewLibrary* library = host_->Library();
    if (!state_.Previewing || !library)
        return;
    // The clock stands at the second asked for until the library shows its picture.
    clock_.Hold(seconds);
    seeking_ = true;
    ShowClock();
    // A negative result means the position is beyond the range or the seek failed, and either case
    // ends the preview.
    if (library->Seek(seconds) < 0)
        StopPreview();
}

void PreviewPlayer::StepBack() {
    if (!state_.Previewing)
        return;
    const int32_t shown = clock_.Seconds();
    // For example, at 20 seconds a step back would land at or before 0, so nothing happens rather
    // than a seek to the start.
    if (shown - kStepSeconds <= 0)
        return;
    SeekTo(shown - kStepSeconds);
}

void PreviewPlayer::StepForward() {
    if (!state_.Previewing)
        return;
    const int32_t shown = clock_.Seconds();
    if (shown + kStepSeconds >= Duration())
        return;
    SeekTo(shown + kStepSeconds);
}

void PreviewPlayer::BarPressed() {
    if (!host_->Converting())
        state_.BarDragging = true;
}

void PreviewPlayer::BarTracked(bool cutter, int position) {
    if (!state_.BarDragging || host_->RowCount() == 0)
        return;
    barPosition_ = std::min(position, kBarScale);
    // The time display follows the drag without seeking: position 5000 of a 600-second row shows
    // 300 seconds.
    host_->SetPlayTime(cutter, FormatClock(MulDiv(barPosition_, Duration(), kBarScale)));
    host_->MovePlayProgress(cutter, barPosition_);
}

void PreviewPlayer::BarReleased(bool cutter) {
    state_.BarDragging = false;
    // Before the first picture there is nowhere to seek from: the displays
    // go back to the clock. Paused or not, a release goes where it was let go.
    if (!state_.Previewing || !pictureShown_) {
        host_->SetPlayTime(cutter, FormatClock(clock_.Seconds()));
        host_->SetPlayBar(cutter, 0);
        return;
    }
    barPosition_ = std::clamp(host_->PlayBarPosition(cutter), 0, kBarScale);
    const int32_t duration = Duration();
    // Never earlier than second 1. With a zero duration this gives 1 > 0, so the preview stops
    // instead of seeking.
    const int32_t seconds = std::max(MulDiv(barPosition_, duration, kBarScale), 1);
    if (seconds > duration) {
        StopPreview();
        return;
    }
    SeekTo(seconds);
    // SeekTo may have ended the preview, and then the bar is left as StopPreview set it.
    if (state_.Previewing)
        host_->MovePlayProgress(cutter, barPosition_);
}

bool PreviewPlayer::WorkerPlaying() const {
    return worker_ && !worker_->isFinished();
}

int32_t PreviewPlayer::CurrentSector() {
    PreviewLibrary* library = host_->Library();
    return state_.Previewing && library ? library->BeginSector() : -1;
}

bool PreviewPlayer::CatchPicture(const QString& path) {
    PreviewLibrary* library = host_->Library();
    return state_.Previewing && library && library->CatchPicture(path);
}
