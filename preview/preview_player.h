#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "preview/preview_clock.h"
#include "preview/preview_state.h"

class PreviewHost;
class PreviewLibrary;
class QThread;
class QWidget;

// Plays a row of the job list through the preview library, in the main
// window's panel (on a worker thread) or in the cutter's (on the window
// thread), and keeps the time display and the play bars. Idle, playing and
// paused; every flag lives in the shared state. The state follows what the
// library did: a preview is over when its Play has returned, and the clock
// runs only while a picture it was set to is on screen.
class PreviewPlayer : public QObject {
    Q_OBJECT
  public:
    PreviewPlayer(PreviewHost* host, PreviewState& state, QObject* parent = nullptr);
    ~PreviewPlayer() override;

    // Plays the selected row (the longest when none is) in the main panel.
    void StartPreview();
    // Every end of a preview, asked for or not, comes here.
    void StopPreview();
    void TogglePause();
    // 30 seconds back or forward from the time shown; nothing without a preview.
    void StepBack();
    void StepForward();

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

    // A picture of the previewed row is on screen and it is the one the
    // clock stands at: no seek is on its way.
    bool PictureOnScreen() const { return state_.Previewing && pictureShown_ && !seeking_; }
    bool ClockRunning() const { return clock_.Running(); }
    // The main panel's worker is still inside the library's Play.
    bool WorkerPlaying() const;
    // Whole seconds from the start of the row's range to the picture on screen.
    int32_t PreviewSeconds() const { return clock_.Seconds(); }

  private:
    static void PreviewStartedCallback();
    void PreviewStarted();
    // The library's Play of run has returned.
    void PlaybackEnded(uint64_t run);
    void Tick();
    // Puts the clock on the displays of the window that plays.
    void ShowClock();
    void SeekTo(int32_t seconds);
    bool BeginPlayback(int row, QWidget* panel);
    void WaitForWorker();
    int32_t Duration() const;

    PreviewHost* host_;
    PreviewState& state_;
    PreviewClock clock_;
    QTimer timer_;  // refreshes the displays and watches the library
    uint64_t run_ = 0;
    bool pictureShown_ = false;  // the library has shown a picture of this run
    bool seeking_ = false;       // a seek waits for its picture
    int barPosition_ = 0;
    bool starting_ = false;
    int statusRow_ = -1;  // the row whose Status column shows the preview's mark
    std::unique_ptr<QThread> worker_;
    static PreviewPlayer* active_;
};
