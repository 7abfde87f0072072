#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "preview/preview_state.h"

class PreviewHost;
class PreviewLibrary;
class QThread;
class QWidget;

// Plays a row of the job list through the preview library, in the main
// window's panel (on a worker thread) or in the cutter's (on the window
// thread), and keeps the time display and the play bars with a one-second
// timer. Idle, playing and paused; every flag lives in the shared state.
class PreviewPlayer : public QObject {
    Q_OBJECT
  public:
    PreviewPlayer(PreviewHost* host, PreviewState& state, QObject* parent = nullptr);
    ~PreviewPlayer() override;

    // Plays the selected row (the longest when none is) in the main panel.
    void StartPreview();
    void StopPreview();
    void TogglePause();
    // 30 seconds back or forward from the time shown; nothing without a preview.
    void StepBack(bool cutter);
    void StepForward(bool cutter);

    // The play bars: pressed, moved while pressed, released (which seeks).
    void BarPressed();
    void BarTracked(bool cutter, int position);
    void BarReleased(bool cutter);

    // The cutter's play: plays row in panel on the window thread and returns
    // when playback has ended or was stopped; the window keeps answering.
    void PlayInCutter(int row, QWidget* panel);

    // The sector of the picture on screen, negative without a preview.
    int32_t CurrentSector();
    // Writes the picture on screen to path; false when that failed.
    bool CatchPicture(const QString& path);

    bool TimerRunning() const { return timer_.isActive(); }
    // The main panel's worker is still inside the library's Play.
    bool WorkerPlaying() const;
    int32_t PreviewSeconds() const { return previewSeconds_; }

  private:
    static void PreviewStartedCallback();
    void PreviewStarted();
    void Tick();
    void SeekTo(int32_t seconds);
    bool BeginPlayback(int row, QWidget* panel);
    void WaitForWorker();
    int32_t Duration() const;

    PreviewHost* host_;
    PreviewState& state_;
    QTimer timer_;
    int32_t previewSeconds_ = 0;
    int barPosition_ = 0;
    bool starting_ = false;
    int statusRow_ = -1;    // the row whose Status column shows "Pause"/"Play"
    QString statusBefore_;  // what it showed before
    std::unique_ptr<QThread> worker_;
    static PreviewPlayer* active_;
};
