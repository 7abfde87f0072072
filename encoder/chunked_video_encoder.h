// Runs several instances of a single-threaded video encoder side by side. The pictures are
// cut into chunks of whole GOPs; chunk i goes to instance i mod K and starts with a keyframe.
// The packets come out strictly in chunk order, with the times one encoder would give them.
// An instance starts on its chunk with the chunk's first picture and takes the others as
// they come, so raw pictures are held only while an instance is behind: at most half a chunk
// (and no more than six pictures) for each of K - 1 instances, whatever the length of the file.
//
// Keeping the picture quality of one encoder:
// - The rate control of these encoders steers by the bits it has spent beyond what the
//   picture's time allows. Each instance sees its pictures on a timeline of its own, placed so
//   that this balance is the whole file's (every chunk before this one, as far as it is
//   encoded, plus this one so far), not the instance's: together they steer as one encoder
//   would, with its bit-rate tolerance, and a chunk that spends much is paid back by all.
//   Where rising times cannot carry that balance, a rate override scales the picture's
//   allowance to the one the balance gives.
// - An encoder starts cold (a low quantiser, rising over the first pictures, that spends
//   several times the rate). Every instance but the first therefore encodes the chunk before
//   its first one too, alongside the instance that owns it, and drops those packets: it
//   takes its first chunk warm (with two instances, in the very state one encoder would have).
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

    // Takes one picture; blocks while the most pictures allowed wait for the instances,
    // or while a new chunk is due and its instance is still on its last one. Throws
    // media::MediaError when an instance failed.
    void Send(media::FramePtr frame);
    // Encodes what is left and hands over every packet. Throws media::MediaError when an
    // instance failed or the encoding was stopped.
    void Finish();
    // Stops the instances; Send and Finish return at once from then on. Any thread.
    void Abort();

  private:
    struct Chunk {
        size_t index = 0;
        std::deque<media::FramePtr> frames;  // handed over, not yet taken by the instance
        // The same pictures as chunk `index`, for an instance that has not started yet: encoded
        // for the state they leave in it, never written.
        bool warmUp = false;
        int64_t bits = 0;      // written so far
        int64_t pictures = 0;  // encoded so far
        // Bits beyond the rate after each of its pictures, as far as encoded.
        std::vector<double> overAfter;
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
    // Sends one picture (on the instance's timeline) and returns its packets with their real
    // times. `balance` is the file's bits beyond its rate up to this picture.
    std::vector<media::PacketPtr> EncodePicture(size_t instance, media::FramePtr frame,
                                                bool keyframe, double balance);
    // Bits beyond the rate in the chunks before `index` (one not written yet), the pictures
    // not encoded yet estimated.
    double BalanceBefore(size_t index);
    double BitsOver(int64_t bits, int64_t pictures) const;
    // What a chunk before the one asking adds, its pictures not yet encoded included.
    double ExpectedOver(const Chunk& chunk) const;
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
    // than half leaves them idle at every seam). No more than six pictures each, though: the
    // instances give way to the decoder and keep their room full, and for the longer chunks of
    // smaller pictures (24 at 640x480) twelve pictures were no faster than six, only 2-3 MB
    // larger.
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
    // The rate per tick of the time base, 0 without a bit rate (fixed quantiser).
    double bitsPerTick_ = 0;
    // The chunks written so far.
    int64_t writtenBits_ = 0;
    int64_t writtenPictures_ = 0;
    // overAfter of the last chunk finished: what the pictures of a chunk still being encoded
    // will probably add, picture by picture (a chunk's first pictures spend the most).
    std::vector<double> lastFinishedOver_;
    // The warm-up copy of the chunk being filled, while an instance has not started yet.
    std::shared_ptr<Chunk> warming_;
    // Written by each instance's worker only: its last picture's time on its timeline and
    // all the bits it has made (dropped warm-up included, as its rate control counts them).
    std::vector<int64_t> lastOwnPts_;
    std::vector<int64_t> ownBits_;
    bool closing_ = false;
    std::string failure_;  // of a warm-up, which has no chunk to report it
    std::atomic<bool> aborted_{false};
    std::vector<std::thread> workers_;
};

}  // namespace encoder
