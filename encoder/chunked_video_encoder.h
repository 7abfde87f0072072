// Runs several instances of a single-threaded video encoder side by side. The pictures are
// cut into chunks of whole GOPs; chunk i goes to instance i mod K and starts with a keyframe.
// The packets come out strictly in chunk order, with the times one encoder would give them,
// and at most K + 1 chunks are held at once, so memory does not grow with the file.
// Each instance sees its pictures on a timeline of its own with no gaps where the other
// instances' chunks were: the rate control of these encoders compares the bits spent with
// the picture's time, and would otherwise think it far under budget.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/ff_ptr.h"

namespace encoder {

class ChunkedVideoEncoder {
  public:
    using PacketSink = std::function<void(media::PacketPtr)>;

    // The instances stay owned by the caller and must outlive this object. The sink runs on
    // the thread that calls Send and Finish.
    ChunkedVideoEncoder(std::vector<AVCodecContext*> instances, int framesPerChunk,
                        PacketSink sink);
    ~ChunkedVideoEncoder();
    ChunkedVideoEncoder(const ChunkedVideoEncoder&) = delete;
    ChunkedVideoEncoder& operator=(const ChunkedVideoEncoder&) = delete;

    // Takes one picture; blocks while K + 1 chunks are already held. Throws
    // media::MediaError when an instance failed.
    void Send(media::FramePtr frame);
    // Encodes what is left and hands over every packet.
    void Finish();
    // Stops the instances; Send and Finish return at once from then on. Any thread.
    void Abort();

  private:
    struct Chunk {
        std::vector<media::FramePtr> frames;
        std::vector<media::PacketPtr> packets;
        bool done = false;
        std::string error;
    };

    void Dispatch();
    void WriteFinished(bool waitForOldest);
    void WorkerLoop(size_t instance);
    void EncodeChunk(size_t instance, Chunk& chunk);
    void JoinWorkers();

    std::vector<AVCodecContext*> instances_;
    const size_t framesPerChunk_;
    PacketSink sink_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Chunks handed to an instance and not yet written, oldest first.
    std::deque<std::shared_ptr<Chunk>> inFlight_;
    // What each instance still has to encode.
    std::vector<std::deque<std::shared_ptr<Chunk>>> work_;
    std::shared_ptr<Chunk> filling_;
    size_t dispatched_ = 0;
    int64_t firstPts_ = AV_NOPTS_VALUE;  // where every instance's own timeline starts
    int64_t frameStep_ = 1;              // one picture in the encoders' time base
    // Written by each instance's worker only: where its next chunk goes on its timeline.
    std::vector<int64_t> nextOwnPts_;
    bool closing_ = false;
    std::atomic<bool> aborted_{false};
    std::vector<std::thread> workers_;
};

}  // namespace encoder
