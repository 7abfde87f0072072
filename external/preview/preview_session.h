// The one preview of the process behind the C functions: the child widget in the program's
// panel, the callback, the running player and the picture on screen.
#pragma once

#include <QAudioDevice>
#include <QImage>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "external/preview/panel_size.h"
#include "external/preview/picture.h"
#include "external/preview/preview.h"

namespace preview {

class Player;
class PictureView;

class PreviewSession {
  public:
    static PreviewSession& Instance();

    void InitWindow(uintptr_t window, int32_t width, int32_t height);
    void DestroyWindow();
    void SetCallback(PreviewEventFunction callback);
    void Play(const char* address);
    void Pause();
    void Stop();
    int32_t Seek(int32_t seconds);
    int32_t Sector();
    int32_t CatchPicture(const char* path);

  private:
    PreviewSession() = default;
    std::shared_ptr<Player> Running();
    void Show(const std::shared_ptr<const Picture>& picture, bool started, uint64_t run);
    // On the window thread: puts the latest picture on screen and tells the program.
    void DeliverPicture();
    void CreateView(int serial, uintptr_t window);
    void RemoveView(int serial);
    PictureView* CurrentView();

    // Requests made after InitPreviewWindow while the Play they are meant for is still on its
    // way (the program calls Play from a worker thread): the Play takes them up.
    struct HeldRequests {
        bool armed = false;  // a window is made and its Play has not begun
        bool stop = false;
        bool pause = false;  // an odd number of Pause calls
        std::optional<int32_t> seek;
    };

    std::mutex mutex_;
    HeldRequests held_;
    PreviewEventFunction callback_ = nullptr;
    std::shared_ptr<Player> player_;
    uint64_t run_ = 0;  // counts Play calls, so that a late picture of an old run is ignored
    std::optional<QAudioDevice> audioDevice_;
    PanelSize panel_;
    int viewSerial_ = 0;  // the window InitPreviewWindow asked for; 0 after Destroy
    int lastSerial_ = 0;
    // The picture on screen, and what is still to be handed to the window thread.
    std::shared_ptr<const Picture> shown_;
    QImage waitingImage_;
    bool deliveryPosted_ = false;
    bool startedPending_ = false;

    // Window thread only. A removed view may outlive its serial until the window thread
    // gets to it, so views are kept by serial.
    std::vector<std::pair<int, QPointer<PictureView>>> views_;
};

}  // namespace preview
