#include "external/preview/audio_output.h"

#include <QAudioSink>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "external/preview/sound_converter.h"

namespace preview {

namespace {

constexpr int kFeedIntervalMs = 10;
// Sound handed to the device ahead of time: short enough that a seek or a pause is heard
// at once, long enough not to run dry between two feeds.
constexpr int64_t kLeadUs = 150000;
constexpr auto kStalledAfter = std::chrono::milliseconds(250);
// Sound this far behind the picture is dropped; sound this far ahead waits for its time.
constexpr int64_t kSoundLateUs = 40000;
constexpr int64_t kSoundEarlyUs = 100000;

}  // namespace

std::optional<QAudioFormat> AudioOutput::UsableFormat(const QAudioDevice& device) {
    if (device.isNull()) {
        return std::nullopt;
    }
    QAudioFormat format = device.preferredFormat();
    if (!SoundConverter::Supports(format) || format.channelCount() <= 0) {
        format.setSampleRate(48000);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
    }
    if (!device.isFormatSupported(format) || !SoundConverter::Supports(format)) {
        return std::nullopt;
    }
    return format;
}

AudioOutput::AudioOutput(const QAudioDevice& device, const QAudioFormat& format, SoundQueue& queue,
                         PlaybackClock& clock)
    : device_(device), format_(format), queue_(queue), clock_(clock) {
    thread_.reset(QThread::create([this] { Run(); }));
    thread_->start();
}

AudioOutput::~AudioOutput() {
    quit_ = true;
    thread_->wait();
}

void AudioOutput::Run() {
    QAudioSink sink(device_, format_);
    QIODevice* io = sink.start();
    if (!io) {
        return;  // the device refused: the player keeps time by itself, silently
    }
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (quit_) {
            loop.quit();
        } else {
            Feed(sink, io);
        }
    });
    tick.start(kFeedIntervalMs);
    loop.exec();
    sink.stop();
}

int64_t AudioOutput::BytesToUs(int64_t bytes) const {
    const int64_t perSecond = int64_t{format_.sampleRate()} * format_.bytesPerFrame();
    return perSecond > 0 ? bytes * 1000000 / perSecond : 0;
}

void AudioOutput::Feed(QAudioSink& sink, QIODevice*& io) {
    if (flush_.exchange(false)) {
        pending_.reset();
        writtenEndUs_ = -1;
        writtenBytes_ = 0;
        sink.stop();
        io = sink.start();
    }
    if (!io) {
        return;
    }
    if (paused_) {
        if (sink.state() != QAudio::SuspendedState) {
            sink.suspend();
        }
        return;
    }
    if (sink.state() == QAudio::SuspendedState) {
        sink.resume();
    }
    if (!clock_.Started()) {
        return;  // no picture yet: sound starts with it
    }
    // The device's own count of what it has played says how much it still holds; its
    // free-space figure is not kept up to date by every backend.
    const int64_t playedUs = sink.processedUSecs();
    const auto now = std::chrono::steady_clock::now();
    if (playedUs != lastPlayedUs_) {
        lastPlayedUs_ = playedUs;
        lastProgress_ = now;
    }
    const int64_t nowUs = clock_.NowUs();
    const int frameBytes = std::max(1, format_.bytesPerFrame());
    int64_t queuedUs = std::max<int64_t>(0, BytesToUs(writtenBytes_) - playedUs);
    while (queuedUs < kLeadUs) {
        if (!pending_) {
            pending_ = queue_.TryPop();
            offset_ = 0;
            if (!pending_) {
                break;
            }
        }
        const SoundChunk& chunk = *pending_;
        if (chunk.ptsUs + chunk.durationUs < nowUs - kSoundLateUs) {
            pending_.reset();
            continue;
        }
        const int64_t atUs = chunk.ptsUs + BytesToUs(offset_);
        if (atUs > nowUs + queuedUs + kSoundEarlyUs) {
            break;  // a gap in the sound: wait until it is due
        }
        const int64_t wanted = (kLeadUs - queuedUs) * format_.sampleRate() / 1000000 * frameBytes;
        qsizetype length =
            std::min<qsizetype>(std::max<int64_t>(wanted, frameBytes), chunk.pcm.size() - offset_);
        length -= length % frameBytes;
        const qint64 written = length > 0 ? io->write(chunk.pcm.constData() + offset_, length) : 0;
        if (written <= 0) {
            break;
        }
        offset_ += written;
        writtenBytes_ += written;
        queuedUs += BytesToUs(written);
        writtenEndUs_ = chunk.ptsUs + BytesToUs(offset_);
        if (offset_ >= chunk.pcm.size()) {
            pending_.reset();
        }
    }
    // A device that has stopped playing must not hold the pictures back.
    const bool playing = playedUs > 0 && now - lastProgress_ < kStalledAfter;
    if (writtenEndUs_ >= 0 && playing) {
        clock_.FollowSound(writtenEndUs_ - queuedUs);
    }
}

}  // namespace preview
