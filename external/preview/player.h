// One run of a preview: a thread that reads the source (and decodes its sound), a thread that
// decodes its pictures, a thread that shows each picture at its time, and the sound output.
// Play waits for it; the window thread steers it meanwhile.
#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "external/preview/audio_output.h"
#include "external/preview/panel_size.h"
#include "external/preview/picture.h"
#include "external/preview/picture_decoder.h"
#include "external/preview/playback_clock.h"
#include "external/preview/playback_queue.h"
#include "external/preview/source_reader.h"

namespace preview {

class Player {
  public:
    // Runs on the showing thread for each picture as it is due; started is set for the first
    // picture after the start and after each seek.
    using ShowFunction = std::function<void(std::shared_ptr<const Picture>, bool started)>;

    Player(std::string source, ShowFunction show, const PanelSize& panel,
           std::optional<QAudioDevice> device);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player();

    void Start();
    // Over: the range has played out, Stop was called, or the source could not be played.
    bool Finished() const;
    bool WaitFinished(std::chrono::milliseconds timeout) const;
    // Ends the threads; Finished() holds afterwards.
    void Shutdown();

    void Stop();
    bool Stopping() const { return stop_; }
    void TogglePause();
    // 0 when playback goes on at that second, negative when it cannot. Before the source is
    // open the seek is kept for it and 0 returned at once.
    int32_t Seek(int32_t seconds);
    // The sector of the picture on screen; negative once playback is over.
    int32_t Sector() const;

  private:
    struct SeekRequest {
        int64_t targetUs;
        int epoch;
        bool beforeOpen;  // asked before the source was open: nobody waits for the answer
    };

    void ReadLoop();
    void PictureLoop(PictureDecoder& decoder);
    void PresentLoop();
    void WaitForPicture(int64_t microseconds, int epoch);
    // Nothing more to show: ends the run in the same step, so that a seek either came first
    // (and gave the queue a new epoch) or finds the run over.
    bool PlayedOut(int shownEpoch, int64_t shownEndUs);
    void Show(Picture picture, bool started);
    void MarkFinished();

    const std::string source_;
    const ShowFunction show_;
    const PanelSize& panel_;
    std::optional<QAudioDevice> device_;

    std::atomic<bool> stop_{false};
    std::atomic<int> epoch_{0};
    std::atomic<int32_t> sector_{0};
    PlaybackClock clock_;
    PlaybackQueue<PictureWork> work_;
    PlaybackQueue<Picture> pictures_;
    SoundQueue sounds_;
    std::thread readThread_;  // starts the picture thread once the source is open
    std::thread presentThread_;

    // Everything below is shared between the threads and guarded by mutex_.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::unique_ptr<AudioOutput> audio_;
    std::optional<SeekRequest> request_;
    int answeredEpoch_ = 0;
    bool seekWorked_ = true;
    bool opened_ = false;
    int64_t durationUs_ = -1;
    bool paused_ = false;
    bool finished_ = false;
};

}  // namespace preview
