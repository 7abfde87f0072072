// Sound to an output device through QAudioSink. The sink lives on a thread of its own with an
// event loop, fed every few milliseconds from the player's queue, and tells the player's clock
// which moment the listener is hearing.
#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QIODevice>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "external/preview/picture.h"
#include "external/preview/playback_clock.h"
#include "external/preview/playback_queue.h"

class QAudioSink;
class QThread;

namespace preview {

using SoundQueue = PlaybackQueue<SoundChunk>;

class AudioOutput {
  public:
    // The format to deliver to the device, when there is a device and it takes a format the
    // player can make.
    static std::optional<QAudioFormat> UsableFormat(const QAudioDevice& device);

    AudioOutput(const QAudioDevice& device, const QAudioFormat& format, SoundQueue& queue,
                PlaybackClock& clock);
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    ~AudioOutput();

    void SetPaused(bool paused) { paused_ = paused; }
    // Drops what the device still holds; the player has moved elsewhere.
    void Flush() { flush_ = true; }

  private:
    void Run();
    void Feed(QAudioSink& sink, QIODevice*& io);
    int64_t BytesToUs(int64_t bytes) const;

    const QAudioDevice device_;
    const QAudioFormat format_;
    SoundQueue& queue_;
    PlaybackClock& clock_;
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> flush_{false};
    // Only the sink's thread touches these.
    std::optional<SoundChunk> pending_;
    qsizetype offset_ = 0;
    int64_t writtenEndUs_ = -1;  // media time just after the last sample handed over
    int64_t writtenBytes_ = 0;   // since the device was (re)started
    int64_t lastPlayedUs_ = -1;
    std::chrono::steady_clock::time_point lastProgress_;
};

}  // namespace preview
