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
constexpr int kBarScale = 10000;
constexpr int32_t kStepSeconds = 30;
}  // namespace

PreviewPlayer* PreviewPlayer::active_ = nullptr;

PreviewPlayer::PreviewPlayer(PreviewHost* host, PreviewState& state, QObject* parent)
    : QObject(parent), host_(host), state_(state) {
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &PreviewPlayer::Tick);
    active_ = this;
}

PreviewPlayer::~PreviewPlayer() {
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
    state_.Previewing = true;
    state_.SelectedRow = row;
    previewSeconds_ = 0;
    panel->show();
    library->InitPreviewWindow(static_cast<uintptr_t>(panel->winId()), panel->width(),
                               panel->height());
    library->SetEventFunction(&PreviewPlayer::PreviewStartedCallback);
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
    if (state_.PreviewPaused)
        TogglePause();
    if (state_.Previewing)
        return;
    const int row = host_->SelectedListRow();
    if (row < 0 || !BeginPlayback(row, host_->MainPreviewPanel()))
        return;
    PreviewLibrary* library = host_->Library();
    const QString address = host_->PreviewAddress(row);
    worker_.reset(QThread::create([library, address] {
        library->Play(address);
        library->DestroyPreviewWindow();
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
    QPointer<PreviewPlayer> self(this);
    library->Play(host_->PreviewAddress(row));
    library->DestroyPreviewWindow();
    if (!self)
        return;
    timer_.stop();
    host_->SetPlayBar(true, 0);
    host_->SetPlayTime(true, FormatClock(0));
    const bool wasPreviewing = state_.Previewing;
    state_.Previewing = false;
    state_.PreviewPaused = false;
    if (wasPreviewing)
        host_->PreviewingChanged();
}

void PreviewPlayer::StopPreview() {
    if (state_.Previewing)
        if (PreviewLibrary* library = host_->Library())
            library->Stop();
    if (QWidget* panel = host_->MainPreviewPanel())
        panel->hide();
    timer_.stop();
    host_->SetPlayBar(false, 0);
    host_->SetPlayBar(true, 0);
    host_->SetPlayTime(false, FormatClock(0));
    if (statusRow_ >= 0 && statusRow_ < host_->RowCount())
        host_->SetRowStatus(statusRow_, statusBefore_);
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
    if (statusRow_ != state_.SelectedRow) {
        statusRow_ = state_.SelectedRow;
        statusBefore_ = host_->RowStatus(statusRow_);
    }
    if (state_.PreviewPaused) {
        host_->SetRowStatus(state_.SelectedRow, QStringLiteral("Pause"));
        timer_.stop();
    } else {
        host_->SetRowStatus(state_.SelectedRow, QStringLiteral("Play"));
        timer_.start();
    }
}

void PreviewPlayer::PreviewStartedCallback() {
    PreviewPlayer* player = active_;
    if (!player)
        return;
    if (QThread::currentThread() == player->thread()) {
        player->PreviewStarted();
        return;
    }
    QMetaObject::invokeMethod(player, &PreviewPlayer::PreviewStarted, Qt::QueuedConnection);
}

void PreviewPlayer::PreviewStarted() {
    if (!state_.Previewing)
        return;
    host_->SetPlayBarsEnabled(true);
    // A seek while paused shows its picture but the clock stays still.
    if (!state_.PreviewPaused)
        timer_.start();
}

void PreviewPlayer::Tick() {
    ++previewSeconds_;
    PreviewLibrary* library = host_->Library();
    if (!library || library->BeginSector() < 0) {
        StopPreview();
        return;
    }
    if (state_.BarDragging)
        return;
    const int32_t duration = Duration();
    if (previewSeconds_ >= duration) {
        StopPreview();
        return;
    }
    const bool cutter = state_.CutterOpen;
    host_->SetPlayTime(cutter, FormatClock(previewSeconds_));
    host_->SetPlayBar(cutter, MulDiv(previewSeconds_, kBarScale, duration));
}

void PreviewPlayer::SeekTo(int32_t seconds) {
    previewSeconds_ = seconds;
    timer_.stop();
    PreviewLibrary* library = host_->Library();
    if (!library || library->Seek(previewSeconds_) < 0)
        StopPreview();
}

void PreviewPlayer::StepBack(bool cutter) {
    if (!state_.Previewing)
        return;
    const int64_t shown = ParseClock(host_->PlayTimeText(cutter));
    if (shown - kStepSeconds <= 0)
        return;
    SeekTo(static_cast<int32_t>(shown - kStepSeconds));
}

void PreviewPlayer::StepForward(bool cutter) {
    if (!state_.Previewing)
        return;
    const int64_t shown = ParseClock(host_->PlayTimeText(cutter));
    if (shown + kStepSeconds >= Duration())
        return;
    SeekTo(static_cast<int32_t>(shown + kStepSeconds));
}

void PreviewPlayer::BarPressed() {
    if (!host_->Converting())
        state_.BarDragging = true;
}

void PreviewPlayer::BarTracked(bool cutter, int position) {
    if (!state_.BarDragging || host_->RowCount() == 0)
        return;
    barPosition_ = std::min(position, kBarScale);
    host_->SetPlayTime(cutter, FormatClock(MulDiv(barPosition_, Duration(), kBarScale)));
    host_->MovePlayProgress(cutter, barPosition_);
}

void PreviewPlayer::BarReleased(bool cutter) {
    const bool seek = state_.Previewing && timer_.isActive();
    state_.BarDragging = false;
    if (!seek)
        return;
    barPosition_ = std::clamp(host_->PlayBarPosition(cutter), 0, kBarScale);
    timer_.stop();
    const int32_t duration = Duration();
    const int32_t seconds = std::max(MulDiv(barPosition_, duration, kBarScale), 1);
    if (seconds > duration) {
        StopPreview();
        return;
    }
    SeekTo(seconds);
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
