#include "external/preview/player.h"

#include <algorithm>
#include <system_error>

namespace preview {

namespace {

// A few decoded pictures ahead are enough to ride out a slow read; each is a full frame.
constexpr size_t kQueuedPictures = 3;
// Compressed pictures read ahead: about two and a half seconds of a DVD, enough to reach the
// sound stored behind them.
constexpr size_t kQueuedPackets = 64;
// About five seconds of DVD sound (AC-3 frames last 32 ms), more than the reading runs ahead.
constexpr size_t kQueuedSoundChunks = 160;
// Short waits so that Stop and Seek are answered at once.
constexpr auto kSlice = std::chrono::milliseconds(10);
constexpr int64_t kSliceUs = 10000;
// A picture this far from the clock means that the source's clock jumped.
constexpr int64_t kClockJumpUs = 2000000;
// Pictures later than this are skipped while newer ones wait.
constexpr int64_t kPictureLateUs = 80000;
// A whole second may round the range's length up.
constexpr int64_t kSeekSlackUs = 999999;
// How long Seek waits to hear whether the source could go there.
constexpr auto kSeekAnswerWait = std::chrono::milliseconds(500);

}  // namespace

Player::Player(std::string source, ShowFunction show, const PanelSize& panel,
               std::optional<QAudioDevice> device)
    : source_(std::move(source)),
      show_(std::move(show)),
      panel_(panel),
      device_(std::move(device)),
      work_(kQueuedPackets),
      pictures_(kQueuedPictures),
      sounds_(kQueuedSoundChunks) {}

Player::~Player() {
    Shutdown();
}

void Player::Start() {
    try {
        readThread_ = std::thread([this] { ReadLoop(); });
        presentThread_ = std::thread([this] { PresentLoop(); });
    } catch (const std::system_error&) {
        Stop();  // no thread to be had: the run is over before it began
        MarkFinished();
    }
}

bool Player::Finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool Player::WaitFinished(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return finished_; });
}

void Player::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    work_.Close();
    pictures_.Close();
    sounds_.Close();
}

void Player::Shutdown() {
    Stop();
    if (readThread_.joinable()) {
        readThread_.join();
    }
    if (presentThread_.joinable()) {
        presentThread_.join();
    }
    std::unique_ptr<AudioOutput> audio;
    {
        std::lock_guard lock(mutex_);
        audio = std::move(audio_);
        finished_ = true;
    }
    audio.reset();  // outside the lock: it waits for the sound thread
}

void Player::MarkFinished() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

void Player::TogglePause() {
    std::lock_guard lock(mutex_);
    if (finished_ || stop_) {
        return;
    }
    paused_ = !paused_;
    clock_.SetPaused(paused_);
    if (audio_) {
        audio_->SetPaused(paused_);
    }
    changed_.notify_all();
}

int32_t Player::Seek(int32_t seconds) {
    const int64_t targetUs = int64_t{seconds} * 1000000;
    int epoch = 0;
    {
        std::lock_guard lock(mutex_);
        if (finished_ || stop_ || seconds < 0 ||
            (opened_ && durationUs_ >= 0 && targetUs > durationUs_ + kSeekSlackUs)) {
            return -1;
        }
        // What is queued belongs to the old position; the new epoch drops it. The queues
        // change first: the showing thread must never see the new epoch beside the old
        // epoch's end.
        epoch = epoch_ + 1;
        work_.NewEpoch(epoch);
        pictures_.NewEpoch(epoch);
        sounds_.NewEpoch(epoch);
        epoch_ = epoch;
        clock_.Reset();
        if (audio_) {
            audio_->Flush();
        }
        request_ = SeekRequest{targetUs, epoch, !opened_};
        if (!opened_) {
            changed_.notify_all();
            return 0;  // taken up as soon as the source is open
        }
    }
    changed_.notify_all();
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, kSeekAnswerWait,
                           [&] { return answeredEpoch_ >= epoch || stop_ || finished_; })) {
        return 0;  // still searching; the callback tells when it is there
    }
    return answeredEpoch_ == epoch && !seekWorked_ ? -1 : 0;
}

int32_t Player::Sector() const {
    std::lock_guard lock(mutex_);
    return finished_ ? -1 : sector_.load();
}

void Player::ReadLoop() {
    const std::optional<QAudioFormat> soundFormat =
        device_ ? AudioOutput::UsableFormat(*device_) : std::nullopt;
    std::unique_ptr<SourceReader> reader;
    std::optional<PictureDecoder> pictures;
    std::thread pictureThread;
    try {
        reader = SourceReader::Open(source_, stop_, soundFormat);
        pictures.emplace(reader->TakePictureStream());
        pictureThread = std::thread([this, &pictures] { PictureLoop(*pictures); });
    } catch (const std::exception&) {
        Stop();  // nothing to play, whatever was asked of it meanwhile
        return;
    }
    {
        std::lock_guard lock(mutex_);
        opened_ = true;
        durationUs_ = reader->DurationUs();
        sector_ = reader->FirstSector();
        if (reader->HasSound() && !stop_) {
            audio_ = std::make_unique<AudioOutput>(*device_, *soundFormat, sounds_, clock_);
            audio_->SetPaused(paused_);
        }
    }
    int epoch = 0;
    bool ended = false;
    SourceReader::Output out;
    out.picture = [&](PictureWork&& work) {
        work.epoch = epoch;
        return work_.Push(std::move(work), epoch);
    };
    out.sound = [&](SoundChunk&& chunk) {
        return sounds_.PushDroppingOldest(std::move(chunk), epoch);
    };

    while (!stop_) {
        std::optional<SeekRequest> request;
        {
            std::unique_lock lock(mutex_);
            // At the end of the range only a seek (or Stop) gives more work.
            changed_.wait(lock, [&] { return !ended || stop_ || request_; });
            request = std::exchange(request_, std::nullopt);
        }
        if (stop_) {
            break;
        }
        if (request) {
            std::optional<int64_t> from;
            if (durationUs_ < 0 || request->targetUs <= durationUs_ + kSeekSlackUs) {
                from = reader->SeekTo(request->targetUs);
            }
            if (!from && request->beforeOpen) {
                // Nobody heard the seek fail, and the pictures would not be where the caller
                // believes them: the run ends instead.
                Stop();
                break;
            }
            epoch = request->epoch;
            ended = false;
            {
                std::lock_guard lock(mutex_);
                answeredEpoch_ = epoch;
                seekWorked_ = from.has_value();
            }
            changed_.notify_all();
            // The picture thread starts over in any case: its queue was emptied.
            PictureWork restart;
            restart.kind = PictureWork::Kind::Restart;
            restart.startUs = from.value_or(INT64_MIN);
            out.picture(std::move(restart));
            continue;
        }
        SourceReader::Step step = SourceReader::Step::End;
        try {
            step = reader->Next(out);
        } catch (const std::exception&) {
            // Nothing more can be read from here on: the range ends here.
        }
        if (step == SourceReader::Step::End) {
            PictureWork end;
            end.kind = PictureWork::Kind::End;
            out.picture(std::move(end));
            sounds_.Finish(epoch);
            ended = true;
        }
    }
    // The picture thread uses the decoder made here; it ends before the decoder goes.
    work_.Close();
    pictureThread.join();
}

void Player::PictureLoop(PictureDecoder& decoder) {
    int epoch = 0;
    const PictureDecoder::Deliver deliver = [&](Picture&& picture) {
        picture.epoch = epoch;
        return pictures_.Push(std::move(picture), epoch);
    };
    while (!stop_) {
        std::optional<PictureWork> work = work_.Pop(kSlice);
        if (!work) {
            continue;
        }
        if (work->kind == PictureWork::Kind::Restart) {
            epoch = work->epoch;
            decoder.Restart(work->startUs);
            continue;
        }
        if (work->epoch != epoch) {
            continue;  // left over from before a seek
        }
        try {
            switch (work->kind) {
                case PictureWork::Kind::Packet:
                    decoder.Decode(work->packet.get(), panel_.Get(), deliver);
                    break;
                case PictureWork::Kind::Subtitle:
                    decoder.AddSubtitle(work->startUs, work->endUs, std::move(work->subtitle));
                    break;
                case PictureWork::Kind::End:
                    decoder.Finish(panel_.Get(), deliver);
                    pictures_.Finish(epoch);
                    break;
                case PictureWork::Kind::Restart:
                    break;
            }
        } catch (const std::exception&) {
            // Out of memory for a picture: it is skipped, the next one may fit.
        }
    }
}

void Player::WaitForPicture(int64_t microseconds, int epoch) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::microseconds(std::min(microseconds, kSliceUs)),
                      [&] { return stop_ || epoch_ != epoch; });
}

bool Player::PlayedOut(int shownEpoch, int64_t shownEndUs) {
    std::lock_guard lock(mutex_);
    // The end: nothing more comes, and the last picture has had its time.
    if (!pictures_.Drained() || (shownEpoch == epoch_ && clock_.NowUs() < shownEndUs)) {
        return false;
    }
    finished_ = true;
    return true;
}

void Player::PresentLoop() {
    int shownEpoch = -1;
    int64_t shownEndUs = 0;
    std::optional<Picture> pending;
    while (!stop_) {
        if (!pending) {
            pending = pictures_.Pop(kSlice);
            if (!pending) {
                if (PlayedOut(shownEpoch, shownEndUs)) {
                    break;
                }
                continue;
            }
        }
        if (pending->epoch != epoch_) {
            pending.reset();
            continue;
        }
        const bool first = pending->epoch != shownEpoch;
        if (first) {
            clock_.Restart(pending->ptsUs);
        } else {
            const int64_t aheadUs = pending->ptsUs - clock_.NowUs();
            if (aheadUs > kClockJumpUs || aheadUs < -kClockJumpUs) {
                clock_.Restart(pending->ptsUs);
            } else if (aheadUs > 0) {
                WaitForPicture(aheadUs, pending->epoch);
                continue;
            } else if (-aheadUs > kPictureLateUs && !pictures_.Empty()) {
                pending.reset();
                continue;
            }
        }
        shownEpoch = pending->epoch;
        shownEndUs = pending->ptsUs + pending->durationUs;
        try {
            Show(std::move(*pending), first);
        } catch (const std::exception&) {
            // Out of memory for the hand-over: this picture stays unseen.
        }
        pending.reset();
    }
    MarkFinished();
}

void Player::Show(Picture picture, bool started) {
    // Reordered pictures may carry a slightly earlier packet position; the reported sector
    // only moves forward until the next seek.
    sector_ = started ? picture.sector : std::max(sector_.load(), picture.sector);
    show_(std::make_shared<const Picture>(std::move(picture)), started);
}

}  // namespace preview
