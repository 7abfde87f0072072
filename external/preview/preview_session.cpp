#include "external/preview/preview_session.h"

#include <QApplication>
#include <QEventLoop>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <utility>

extern "C" {
#include <libavutil/log.h>
}

#include "external/preview/picture_view.h"
#include "external/preview/player.h"
#include "external/preview/snapshot.h"

namespace preview {

namespace {

constexpr int kFinishPollMs = 10;

// The panel is a widget: without the program's QApplication there is nothing to draw into.
bool HasWindows() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool OnWindowThread() {
    return QThread::currentThread() == qApp->thread();
}

// Widgets belong to the window thread; from elsewhere the work is queued to it.
template <typename F>
void RunOnWindowThread(F&& work) {
    if (OnWindowThread()) {
        work();
    } else {
        QMetaObject::invokeMethod(qApp, std::forward<F>(work), Qt::QueuedConnection);
    }
}

}  // namespace

PreviewSession& PreviewSession::Instance() {
    static PreviewSession session;
    return session;
}

void PreviewSession::InitWindow(uintptr_t window, int32_t width, int32_t height) {
    if (!HasWindows() || window == 0) {
        return;
    }
    int serial = 0;
    {
        std::lock_guard lock(mutex_);
        if (viewSerial_ != 0) {
            return;  // one preview window at a time
        }
        serial = viewSerial_ = ++lastSerial_;
        panel_.Set(QSize(std::max(0, width), std::max(0, height)));
        held_ = HeldRequests{};
        held_.armed = true;
    }
    RunOnWindowThread([this, serial, window] { CreateView(serial, window); });
}

void PreviewSession::CreateView(int serial, uintptr_t window) {
    {
        std::lock_guard lock(mutex_);
        if (serial != viewSerial_) {
            return;  // destroyed before the window thread got here
        }
    }
    QWidget* panel = QWidget::find(static_cast<WId>(window));
    if (!panel) {
        return;
    }
    views_.emplace_back(serial, new PictureView(panel, panel_));
    // The device list is the window thread's; looked up once per window.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    std::lock_guard lock(mutex_);
    audioDevice_ = device.isNull() ? std::nullopt : std::optional<QAudioDevice>(device);
}

void PreviewSession::DestroyWindow() {
    if (!HasWindows()) {
        return;
    }
    int serial = 0;
    {
        std::lock_guard lock(mutex_);
        serial = std::exchange(viewSerial_, 0);
        held_ = HeldRequests{};
        if (!player_) {
            shown_.reset();
        }
    }
    if (serial != 0) {
        RunOnWindowThread([this, serial] { RemoveView(serial); });
    }
}

void PreviewSession::RemoveView(int serial) {
    std::erase_if(views_, [serial](auto& entry) {
        if (entry.first != serial) {
            return !entry.second;  // also forget views whose panel took them along
        }
        delete entry.second.data();
        return true;
    });
}

PictureView* PreviewSession::CurrentView() {
    int serial = 0;
    {
        std::lock_guard lock(mutex_);
        serial = viewSerial_;
    }
    for (auto& [viewSerial, view] : views_) {
        if (viewSerial == serial) {
            return view.data();
        }
    }
    return nullptr;
}

void PreviewSession::SetCallback(PreviewEventFunction callback) {
    std::lock_guard lock(mutex_);
    callback_ = callback;
}

std::shared_ptr<Player> PreviewSession::Running() {
    std::lock_guard lock(mutex_);
    return player_;
}

void PreviewSession::Play(const char* address) {
    if (!HasWindows() || !address || !*address) {
        return;
    }
    // FFmpeg would write every damaged packet of a disc to the program's console. Nothing
    // else in the program's process uses FFmpeg, so its log level is ours to set.
    static std::once_flag quietLibraries;
    std::call_once(quietLibraries, [] { av_log_set_level(AV_LOG_FATAL); });
    std::shared_ptr<Player> player;
    HeldRequests held;
    {
        std::lock_guard lock(mutex_);
        if (player_) {
            return;  // one preview at a time
        }
        held = std::exchange(held_, HeldRequests{});
        if (held.stop) {
            return;  // stopped before it began
        }
        const uint64_t run = ++run_;
        auto show = [this, run](std::shared_ptr<const Picture> picture, bool started) {
            Show(picture, started, run);
        };
        player = std::make_shared<Player>(address, std::move(show), panel_, audioDevice_);
        player_ = player;
        shown_.reset();
        waitingImage_ = QImage();
        startedPending_ = false;
    }
    if (held.pause) {
        player->TogglePause();
    }
    if (held.seek) {
        player->Seek(*held.seek);
    }
    player->Start();
    if (OnWindowThread()) {
        // The cutter plays on the window thread: its events must keep flowing.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (player->Finished()) {
                loop.quit();
            }
        });
        poll.start(kFinishPollMs);
        loop.exec();
    } else {
        while (!player->WaitFinished(std::chrono::milliseconds(100))) {
        }
    }
    player->Shutdown();
    std::lock_guard lock(mutex_);
    player_.reset();
}

void PreviewSession::Show(const std::shared_ptr<const Picture>& picture, bool started,
                          uint64_t run) {
    {
        std::lock_guard lock(mutex_);
        if (run != run_) {
            return;
        }
        shown_ = picture;
        waitingImage_ = picture->panelImage;
        startedPending_ = startedPending_ || started;
        // One queued delivery at a time: a busy window thread gets the latest picture, not a
        // backlog of them.
        if (std::exchange(deliveryPosted_, true)) {
            return;
        }
    }
    QMetaObject::invokeMethod(
        qApp, [this] { DeliverPicture(); }, Qt::QueuedConnection);
}

void PreviewSession::DeliverPicture() {
    QImage image;
    bool started = false;
    PreviewEventFunction callback = nullptr;
    {
        std::lock_guard lock(mutex_);
        image = std::move(waitingImage_);
        waitingImage_ = QImage();
        started = std::exchange(startedPending_, false);
        deliveryPosted_ = false;
        if (started && player_ && !player_->Stopping()) {
            callback = callback_;
        }
    }
    if (PictureView* view = CurrentView(); view && !image.isNull()) {
        view->SetPicture(std::move(image));
    }
    if (callback) {
        callback();
    }
}

void PreviewSession::Pause() {
    std::shared_ptr<Player> player;
    {
        std::lock_guard lock(mutex_);
        if (!player_ && held_.armed) {
            held_.pause = !held_.pause;
            return;
        }
        player = player_;
    }
    if (player) {
        player->TogglePause();
    }
}

void PreviewSession::Stop() {
    std::shared_ptr<Player> player;
    {
        std::lock_guard lock(mutex_);
        if (!player_ && held_.armed) {
            held_.stop = true;
            return;
        }
        player = player_;
    }
    if (player) {
        player->Stop();
    }
}

int32_t PreviewSession::Seek(int32_t seconds) {
    std::shared_ptr<Player> player;
    {
        std::lock_guard lock(mutex_);
        if (!player_ && held_.armed) {
            if (seconds < 0) {
                return -1;
            }
            held_.seek = seconds;
            return 0;
        }
        player = player_;
        // A picture of the old place still waiting for the window thread must not say that
        // the new one is shown.
        startedPending_ = false;
    }
    return player ? player->Seek(seconds) : -1;
}

int32_t PreviewSession::Sector() {
    auto player = Running();
    return player ? player->Sector() : -1;
}

int32_t PreviewSession::CatchPicture(const char* path) {
    if (!path || !*path) {
        return kSnapshotWriteFailed;
    }
    std::shared_ptr<const Picture> shown;
    {
        std::lock_guard lock(mutex_);
        shown = shown_;
    }
    if (!shown) {
        return kSnapshotNoPicture;
    }
    return WriteSnapshot(*shown, QString::fromLocal8Bit(path));
}

}  // namespace preview
