#include "encoder/chunked_video_encoder.h"

#include "media/av_error.h"

namespace encoder {

ChunkedVideoEncoder::ChunkedVideoEncoder(std::vector<AVCodecContext*> instances, int framesPerChunk,
                                         PacketSink sink)
    : instances_(std::move(instances)),
      framesPerChunk_(static_cast<size_t>(std::max(framesPerChunk, 1))),
      sink_(std::move(sink)),
      work_(instances_.size()),
      nextOwnPts_(instances_.size(), AV_NOPTS_VALUE) {
    const AVCodecContext* first = instances_.front();
    if (first->framerate.num > 0 && first->framerate.den > 0) {
        frameStep_ =
            std::max<int64_t>(1, av_rescale_q(1, av_inv_q(first->framerate), first->time_base));
    }
    workers_.reserve(instances_.size());
    for (size_t i = 0; i < instances_.size(); ++i) {
        workers_.emplace_back([this, i] { WorkerLoop(i); });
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

void ChunkedVideoEncoder::Send(media::FramePtr frame) {
    if (aborted_) {
        return;
    }
    if (firstPts_ == AV_NOPTS_VALUE) {
        firstPts_ = frame->pts;
    }
    if (!filling_) {
        filling_ = std::make_shared<Chunk>();
        filling_->frames.reserve(framesPerChunk_);
    }
    filling_->frames.push_back(std::move(frame));
    WriteFinished(false);
    if (filling_->frames.size() >= framesPerChunk_) {
        Dispatch();
    }
}

void ChunkedVideoEncoder::Finish() {
    Dispatch();
    while (!aborted_) {
        {
            std::lock_guard lock(mutex_);
            if (inFlight_.empty()) {
                break;
            }
        }
        WriteFinished(true);
    }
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

void ChunkedVideoEncoder::Dispatch() {
    if (!filling_ || filling_->frames.empty()) {
        return;
    }
    // The chunk being filled and K handed out: the oldest must be written before another goes.
    while (!aborted_) {
        {
            std::lock_guard lock(mutex_);
            if (inFlight_.size() < instances_.size()) {
                break;
            }
        }
        WriteFinished(true);
    }
    {
        std::lock_guard lock(mutex_);
        if (aborted_) {
            return;
        }
        work_[dispatched_ % instances_.size()].push_back(filling_);
        inFlight_.push_back(std::move(filling_));
        ++dispatched_;
    }
    changed_.notify_all();
}

void ChunkedVideoEncoder::WriteFinished(bool waitForOldest) {
    while (true) {
        std::shared_ptr<Chunk> oldest;
        {
            std::unique_lock lock(mutex_);
            if (waitForOldest) {
                changed_.wait(
                    lock, [&] { return aborted_ || inFlight_.empty() || inFlight_.front()->done; });
            }
            if (aborted_ || inFlight_.empty() || !inFlight_.front()->done) {
                return;
            }
            oldest = std::move(inFlight_.front());
            inFlight_.pop_front();
        }
        if (!oldest->error.empty()) {
            throw media::MediaError(oldest->error);
        }
        for (media::PacketPtr& packet : oldest->packets) {
            sink_(std::move(packet));
        }
        waitForOldest = false;
    }
}

void ChunkedVideoEncoder::WorkerLoop(size_t instance) {
    while (true) {
        std::shared_ptr<Chunk> chunk;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return aborted_ || closing_ || !work_[instance].empty(); });
            if (aborted_ || work_[instance].empty()) {
                return;
            }
            chunk = std::move(work_[instance].front());
            work_[instance].pop_front();
        }
        try {
            EncodeChunk(instance, *chunk);
        } catch (const std::exception& error) {
            chunk->error = error.what();
        }
        {
            std::lock_guard lock(mutex_);
            chunk->done = true;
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
    // Moves the chunk onto the instance's timeline; the packets are moved back.
    const int64_t shift = ownPts - chunk.frames.front()->pts;
    for (size_t i = 0; i < chunk.frames.size() && !aborted_; ++i) {
        AVFrame* frame = chunk.frames[i].get();
        // The instance last saw pictures of another chunk, so this one must not refer to them.
        if (i == 0) {
            frame->pict_type = AV_PICTURE_TYPE_I;
        }
        frame->pts += shift;
        ownPts = frame->pts + frameStep_;
        media::Check(avcodec_send_frame(encoder, frame), what);
        chunk.frames[i].reset();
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
