// Runs several instances of a single-threaded video encoder side by side. The pictures are
// cut into chunks of whole GOPs; chunk i goes to instance i mod K and starts with a keyframe.
// The packets come out strictly in chunk order, with the times one encoder would give them.
// An instance starts on its chunk with the chunk's first picture and takes the others as
// they come, so raw pictures are held only while an instance is behind: at most (K - 1)/2
// chunks' worth, whatever the length of the file.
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

    // Takes one picture; blocks while (K - 1)/2 chunks' worth of pictures wait for the instances,
    // or while a new chunk is due and its instance is still on its last one. Throws
    // media::MediaError when an instance failed.
    void Send(media::FramePtr frame);
    // Encodes what is left and hands over every packet.
    void Finish();
    // Stops the instances; Send and Finish return at once from then on. Any thread.
    void Abort();

  private:
    struct Chunk {
        std::deque<media::FramePtr> frames;  // handed over, not yet taken by the instance
        size_t received = 0;
        bool complete = false;  // no more pictures will come
        std::vector<media::PacketPtr> packets;
        bool done = false;
        std::string error;
    };

    // Waits (writing what is finished meanwhile) until `ready` holds under the lock.
    template <typename Ready>
    void WaitWriting(Ready ready);
    void StartChunk();
    void CompleteChunk();
    // Hands over the packets of the oldest chunks, as long as they are done.
    void WriteFinished();
    void WorkerLoop(size_t instance);
    void EncodeChunk(size_t instance, Chunk& chunk);
    void JoinWorkers();

    std::vector<AVCodecContext*> instances_;
    const size_t framesPerChunk_;
    PacketSink sink_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Pictures handed over and not yet taken by an instance, and how many may wait. While
    // one chunk fills, the other K - 1 instances live on what waits for them: half a chunk
    // each keeps them busy most of the time (a whole chunk each gains about a tenth more of
    // the speed-up on a fast source and costs 7 MB more at 1280x720 with two instances; less
    // than half leaves them idle at every seam).
    size_t waitingFrames_ = 0;
    const size_t maxWaitingFrames_;
    // Chunks handed to an instance and not yet written, oldest first.
    std::deque<std::shared_ptr<Chunk>> inFlight_;
    // The chunk each instance has to encode next, or is encoding; null once it is done.
    std::vector<std::shared_ptr<Chunk>> work_;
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
