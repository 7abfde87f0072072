#include "encoder/chunked_video_encoder.h"

#include "encoder/stage_times.h"
#include "media/av_error.h"

namespace encoder {

namespace {

// Finished chunks whose packets wait for an older one, beyond the K being encoded: enough
// that an instance which finished early can go on while a neighbour catches up.
constexpr size_t kWaitingChunksPerInstance = 2;

}  // namespace

ChunkedVideoEncoder::ChunkedVideoEncoder(std::vector<AVCodecContext*> instances, int framesPerChunk,
                                         PacketSink sink)
    : instances_(std::move(instances)),
      framesPerChunk_(static_cast<size_t>(std::max(framesPerChunk, 1))),
      sink_(std::move(sink)),
      maxWaitingFrames_(std::max<size_t>(1, framesPerChunk_ * (instances_.size() - 1) / 2)),
      work_(instances_.size()),
      nextOwnPts_(instances_.size(), AV_NOPTS_VALUE) {
    const AVCodecContext* first = instances_.front();
    if (first->framerate.num > 0 && first->framerate.den > 0) {
        frameStep_ =
            std::max<int64_t>(1, av_rescale_q(1, av_inv_q(first->framerate), first->time_base));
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
        filling_->frames.push_back(std::move(frame));
        ++waitingFrames_;
        if (++filling_->received >= framesPerChunk_) {
            filling_->complete = true;
            filling_.reset();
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
    work_[instance] = filling_;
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
        throw media::MediaError("stopped");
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
            chunk->done = true;
            work_[instance].reset();
        }
        changed_.notify_all();
    }
}

void ChunkedVideoEncoder::EncodeChunk(size_t instance, Chunk& chunk) {
    AVCodecContext* encoder = instances_[instance];
    const std::string what = std::string("encoding with ") + encoder->codec->name;
    int64_t& ownPts = nextOwnPts_[instance];
    if (ownPts == AV_NOPTS_VALUE) {
        ownPts = firstPts_;
    }
    int64_t shift = 0;
    for (size_t taken = 0;; ++taken) {
        media::FramePtr frame;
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
        }
        changed_.notify_all();
        // The chunk moves onto the instance's timeline; the packets are moved back. Its first
        // picture must not refer to the instance's last one, from another part of the film.
        if (taken == 0) {
            shift = ownPts - frame->pts;
            frame->pict_type = AV_PICTURE_TYPE_I;
        }
        frame->pts += shift;
        ownPts = frame->pts + frameStep_;
        media::Check(avcodec_send_frame(encoder, frame.get()), what);
        frame.reset();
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
            chunk.packets.push_back(std::move(packet));
        }
    }
}

}  // namespace encoder
