// Drives the preview library as the program's preview player does: the window opened on the
// window thread, Play and then DestroyPreviewWindow on a worker thread, Seek and Stop from
// the window thread, and the callback timed as it arrives there.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "bench/preview/resident_sampler.h"

class PreviewLibrary;
class QWidget;

namespace bench {

class PreviewDriver : public QObject {
  public:
    // How long a Play or Seek may go without its callback before the run counts as failed.
    static constexpr int kTimeoutMs = 5000;
    static constexpr double kRefused = -2;

    PreviewDriver(PreviewLibrary& library, QWidget& panel, ResidentSampler& resident);
    ~PreviewDriver() override;

    // Plays address in the panel; the ms from calling Play to the first callback, or a
    // negative value when none came.
    double Start(const QString& address);
    // For the last Start: the ms from calling Play to the first paint of the panel after the
    // callback, when the picture reaches the screen; negative when none came.
    double FirstPaintMs() const { return firstPaintMs_; }
    // Seeks from the window thread; the ms from calling Seek to its callback, kRefused when
    // the library refused, or -1 when no callback came.
    double SeekAndWait(int second);
    // Stops the preview and waits until the worker has taken the window down.
    void Stop();

    bool Playing() const { return worker_.joinable() && !done_; }
    // Pictures painted in the panel so far.
    int Paints() const { return paints_; }
    PreviewLibrary& Library() { return library_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using Clock = std::chrono::steady_clock;
    static void OnStarted();
    // Waits for n callbacks in all; false on time out.
    bool WaitForCallbacks(int n);

    static PreviewDriver* active_;
    PreviewLibrary& library_;
    QWidget& panel_;
    ResidentSampler& resident_;
    std::thread worker_;
    std::atomic<bool> done_{false};
    std::atomic<Clock::rep> playCalled_{0};
    // Window thread only.
    int callbacks_ = 0;
    Clock::time_point lastCallback_;
    int paints_ = 0;
    int startCallbacks_ = 0;  // the count of callbacks that marks the last Start's first
    std::optional<Clock::time_point> firstPaint_;  // after that callback
    double firstPaintMs_ = -1;
};

}  // namespace bench
