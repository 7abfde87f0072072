#include "encoder/chunked_video_encoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "encoder/stage_times.h"
#include "encoder/thread_priority.h"
#include "media/av_error.h"

namespace encoder {

namespace {

// Finished chunks whose packets wait for an older one, beyond the K being encoded: enough
// that an instance which finished early can go on while a neighbour catches up.
constexpr size_t kWaitingChunksPerInstance = 2;
// Most pictures waiting for each instance that is not being fed (chunked_video_encoder.h).
constexpr size_t kMostWaitingPerInstance = 6;

// How much of its allowance the rate control of these encoders grants a picture when it has
// spent `over` bits beyond the rate: the part of the tolerance not used up, but never nothing.
double Allowance(double tolerance, double over) {
    return std::max((tolerance - over) / tolerance, 0.001);
}

}  // namespace

ChunkedVideoEncoder::ChunkedVideoEncoder(std::vector<AVCodecContext*> instances, int framesPerChunk,
                                         PacketSink sink)
    : instances_(std::move(instances)),
      framesPerChunk_(static_cast<size_t>(std::max(framesPerChunk, 1))),
      sink_(std::move(sink)),
      maxWaitingFrames_(std::max<size_t>(
          1, (instances_.size() - 1) * std::min(framesPerChunk_ / 2, kMostWaitingPerInstance))),
      work_(instances_.size()),
      lastOwnPts_(instances_.size(), AV_NOPTS_VALUE),
      ownBits_(instances_.size(), 0) {
    const AVCodecContext* first = instances_.front();
    if (first->framerate.num > 0 && first->framerate.den > 0) {
        frameStep_ =
            std::max<int64_t>(1, av_rescale_q(1, av_inv_q(first->framerate), first->time_base));
    }
    if (first->bit_rate > 0 && !(first->flags & AV_CODEC_FLAG_QSCALE)) {
        bitsPerTick_ = static_cast<double>(first->bit_rate) * av_q2d(first->time_base);
        // A rate override over every picture, whose factor EncodePicture sets before each one
        // (the context frees it).
        for (AVCodecContext* instance : instances_) {
            av_freep(&instance->rc_override);
            instance->rc_override = static_cast<RcOverride*>(av_mallocz(sizeof(RcOverride)));
            if (!instance->rc_override) {
                throw std::bad_alloc();
            }
            *instance->rc_override = RcOverride{0, INT_MAX, 0, 1.0f};
            instance->rc_override_count = 1;
        }
    }
    workers_.reserve(instances_.size());
    try {
        for (size_t i = 0; i < instances_.size(); ++i) {
            workers_.emplace_back([this, i] { WorkerLoop(i); });
        }
    } catch (...) {
        // No thread to be had for one instance: the ones started must end before the
        // constructor gives up, or their destruction while joinable ends the process.
        Abort();
        JoinWorkers();
        throw;
    }
}

ChunkedVideoEncoder::~ChunkedVideoEncoder() {
    Abort();
    JoinWorkers();
}

void ChunkedVideoEncoder::Abort() {
    {
        std::lock_guard lock(mutex_);
        aborted_ = true;
    }
    changed_.notify_all();
}

void ChunkedVideoEncoder::JoinWorkers() {
    for (std::thread& worker : workers_) {
        if (worker.joinable()) {
            worker.join();
        }
    }
}

template <typename Ready>
void ChunkedVideoEncoder::WaitWriting(Ready ready) {
    while (true) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] {
                return aborted_ || ready() || (!inFlight_.empty() && inFlight_.front()->done);
            });
            if (aborted_ || ready()) {
                return;
            }
        }
        WriteFinished();
    }
}

void ChunkedVideoEncoder::Send(media::FramePtr frame) {
    if (aborted_) {
        return;
    }
    if (firstPts_ == AV_NOPTS_VALUE) {
        firstPts_ = frame->pts;
    }
    if (!filling_) {
        StartChunk();
    }
    WaitWriting([&] { return waitingFrames_ < maxWaitingFrames_; });
    {
        std::lock_guard lock(mutex_);
        if (aborted_) {
            return;
        }
        if (warming_) {
            warming_->frames.emplace_back(av_frame_clone(frame.get()));
            ++warming_->received;
            ++waitingFrames_;
        }
        filling_->frames.push_back(std::move(frame));
        ++waitingFrames_;
        if (++filling_->received >= framesPerChunk_) {
            filling_->complete = true;
            filling_.reset();
            if (warming_) {
                warming_->complete = true;
                warming_.reset();
            }
        }
    }
    changed_.notify_all();
    WriteFinished();
}

void ChunkedVideoEncoder::StartChunk() {
    const size_t instance = dispatched_ % instances_.size();
    WaitWriting([&] {
        return !work_[instance] && inFlight_.size() < instances_.size() * kWaitingChunksPerInstance;
    });
    std::lock_guard lock(mutex_);
    if (aborted_) {
        return;
    }
    filling_ = std::make_shared<Chunk>();
    filling_->index = dispatched_;
    work_[instance] = filling_;
    if (dispatched_ + 1 < instances_.size()) {
        warming_ = std::make_shared<Chunk>();
        warming_->index = dispatched_;
        warming_->warmUp = true;
        work_[instance + 1] = warming_;
    }
    inFlight_.push_back(filling_);
    ++dispatched_;
}

void ChunkedVideoEncoder::CompleteChunk() {
    {
        std::lock_guard lock(mutex_);
        if (filling_) {
            filling_->complete = true;
            filling_.reset();
        }
        if (warming_) {
            warming_->complete = true;
            warming_.reset();
        }
    }
    changed_.notify_all();
}

void ChunkedVideoEncoder::Finish() {
    CompleteChunk();
    WaitWriting([&] { return inFlight_.empty(); });
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    JoinWorkers();
    if (aborted_) {
        std::lock_guard lock(mutex_);
        throw media::MediaError(failure_.empty() ? "stopped" : failure_);
    }
}

void ChunkedVideoEncoder::WriteFinished() {
    while (true) {
        std::shared_ptr<Chunk> oldest;
        {
            std::lock_guard lock(mutex_);
            if (aborted_ || inFlight_.empty() || !inFlight_.front()->done) {
                return;
            }
            oldest = std::move(inFlight_.front());
            inFlight_.pop_front();
            writtenBits_ += oldest->bits;
            writtenPictures_ += oldest->pictures;
        }
        changed_.notify_all();
        if (!oldest->error.empty()) {
            throw media::MediaError(oldest->error);
        }
        for (media::PacketPtr& packet : oldest->packets) {
            sink_(std::move(packet));
        }
    }
}

void ChunkedVideoEncoder::WorkerLoop(size_t instance) {
    const StageThread encoding(Stage::Encode);
    // Together the instances encode faster than one thread decodes, and their pictures wait
    // for them in the waiting room: the decoding and filter threads, which set the pace, go
    // first whenever they want a core.
    YieldToOtherStages();
    while (true) {
        std::shared_ptr<Chunk> chunk;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return aborted_ || closing_ || work_[instance]; });
            if (aborted_ || !work_[instance]) {
                return;
            }
            chunk = work_[instance];
        }
        try {
            EncodeChunk(instance, *chunk);
        } catch (const std::exception& error) {
            chunk->error = error.what();
        }
        {
            std::lock_guard lock(mutex_);
            if (aborted_) {
                return;
            }
            if (chunk->warmUp && !chunk->error.empty()) {
                // No chunk of the file carries this failure: it ends the encoding.
                failure_ = chunk->error;
                aborted_ = true;
            }
            chunk->done = true;
            work_[instance].reset();
        }
        changed_.notify_all();
    }
}

double ChunkedVideoEncoder::BitsOver(int64_t bits, int64_t pictures) const {
    return static_cast<double>(bits) -
           static_cast<double>(pictures) * static_cast<double>(frameStep_) * bitsPerTick_;
}

double ChunkedVideoEncoder::ExpectedOver(const Chunk& chunk) const {
    const double now = chunk.overAfter.empty() ? 0 : chunk.overAfter.back();
    const size_t encoded = chunk.overAfter.size();
    const size_t total = chunk.received;
    const std::vector<double>& like = lastFinishedOver_;
    if (chunk.done || encoded >= total || like.size() < total) {
        return now;
    }
    return now + like[total - 1] - (encoded > 0 ? like[encoded - 1] : 0);
}

double ChunkedVideoEncoder::BalanceBefore(size_t index) {
    std::lock_guard lock(mutex_);
    double balance = BitsOver(writtenBits_, writtenPictures_);
    for (const std::shared_ptr<Chunk>& chunk : inFlight_) {
        if (chunk->index < index) {
            balance += ExpectedOver(*chunk);
        }
    }
    return balance;
}

std::vector<media::PacketPtr> ChunkedVideoEncoder::EncodePicture(size_t instance,
                                                                 media::FramePtr frame,
                                                                 bool keyframe, double balance) {
    AVCodecContext* encoder = instances_[instance];
    const std::string what = std::string("encoding with ") + encoder->codec->name;
    int64_t& last = lastOwnPts_[instance];
    // The time at which the bits this instance has made, less the file's balance, are what
    // the rate allows: its rate control then sees the file's balance as its own.
    int64_t own = last == AV_NOPTS_VALUE ? firstPts_ : last + frameStep_;
    if (bitsPerTick_ > 0) {
        own = firstPts_ +
              std::llround((static_cast<double>(ownBits_[instance]) - balance) / bitsPerTick_);
    }
    if (last != AV_NOPTS_VALUE) {
        own = std::max(own, last + 1);  // the encoder takes rising times only
    }
    last = own;
    if (bitsPerTick_ > 0) {
        // The timeline cannot carry all of the balance: times only rise, so a balance that the
        // other instances raised by more than a picture's worth while this one waited (as they
        // do while one encoder's quantiser is still climbing) is out of its reach, and a time
        // is a whole picture's worth of bits. The override scales this picture's allowance from
        // the one the instance works out to the one the file's balance gives one encoder.
        const double tolerance = std::max(encoder->bit_rate_tolerance, 1);
        // The encoder counts the rate from time zero, one encoder from the first picture's time.
        const double origin = bitsPerTick_ * static_cast<double>(firstPts_);
        const double seen =
            static_cast<double>(ownBits_[instance]) - bitsPerTick_ * static_cast<double>(own);
        const double factor = Allowance(tolerance, balance - origin) / Allowance(tolerance, seen);
        encoder->rc_override->quality_factor = static_cast<float>(factor);
    }
    const int64_t shift = own - frame->pts;
    frame->pts = own;
    frame->pict_type = keyframe ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    media::Check(avcodec_send_frame(encoder, frame.get()), what);
    frame.reset();
    std::vector<media::PacketPtr> packets;
    while (true) {
        media::PacketPtr packet = media::MakePacket();
        const int got = avcodec_receive_packet(encoder, packet.get());
        if (got == AVERROR(EAGAIN)) {
            break;
        }
        media::Check(got, what);
        if (packet->pts != AV_NOPTS_VALUE) {
            packet->pts -= shift;
        }
        if (packet->dts != AV_NOPTS_VALUE) {
            packet->dts -= shift;
        }
        ownBits_[instance] += 8 * static_cast<int64_t>(packet->size);
        packets.push_back(std::move(packet));
    }
    return packets;
}

void ChunkedVideoEncoder::EncodeChunk(size_t instance, Chunk& chunk) {
    const int64_t bitsBefore = ownBits_[instance];
    int64_t taken = 0;
    for (bool first = true;; first = false) {
        media::FramePtr frame;
        double balance = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock,
                          [&] { return aborted_ || !chunk.frames.empty() || chunk.complete; });
            if (aborted_ || chunk.frames.empty()) {
                break;  // stopped, or the chunk is complete and all of it taken
            }
            frame = std::move(chunk.frames.front());
            chunk.frames.pop_front();
            --waitingFrames_;
            balance = BitsOver(chunk.bits, chunk.pictures);
        }
        changed_.notify_all();
        // A warm-up stands where its pictures stand in the file, with what it spends on them.
        balance += BalanceBefore(chunk.index);
        if (chunk.warmUp) {
            balance += BitsOver(ownBits_[instance] - bitsBefore, taken);
        }
        // A chunk's first picture must not refer to the instance's last one, from another
        // part of the film.
        std::vector<media::PacketPtr> packets =
            EncodePicture(instance, std::move(frame), first, balance);
        ++taken;
        if (chunk.warmUp) {
            continue;
        }
        std::lock_guard lock(mutex_);
        for (media::PacketPtr& packet : packets) {
            chunk.bits += 8 * static_cast<int64_t>(packet->size);
            chunk.packets.push_back(std::move(packet));
        }
        ++chunk.pictures;
        chunk.overAfter.push_back(BitsOver(chunk.bits, chunk.pictures));
    }
    if (!chunk.warmUp) {
        std::lock_guard lock(mutex_);
        lastFinishedOver_ = chunk.overAfter;
    }
}

}  // namespace encoder
