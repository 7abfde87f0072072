// Last pipeline stage: encodes the filtered frames and writes the packets into the output
// container. Pictures are encoded on the stage's own thread and sound on a second one, so
// that a single-threaded audio encoder does not wait for the video encoder.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "encoder/chunked_video_encoder.h"
#include "encoder/pipeline_types.h"
#include "encoder/progress.h"

namespace encoder {

class MuxStage {
  public:
    MuxStage(AVFormatContext* output, bool videoPlanned, bool audioPlanned,
             const std::map<std::string, std::string>& muxerOptions, OutputEncoders& encoders,
             FilteredQueue& pictures, FilteredQueue& sounds, RunStatus& status,
             ProgressCounters& progress);
    ~MuxStage();

    // Thread body; on success the trailer has been written. Failures go to status.
    void Run();
    bool Finished() const { return finished_; }

  private:
    struct Track {
        AVCodecContext* encoder = nullptr;
        AVStream* stream = nullptr;
        bool planned = false;
        int64_t lastDts = AV_NOPTS_VALUE;
    };
    struct Pending {
        MediaKind kind;
        media::PacketPtr packet;
    };

    Track& TrackOf(MediaKind kind) { return kind == MediaKind::Video ? video_ : audio_; }
    void Encode(MediaKind kind, AVFrame* frame);
    // Pictures go to the chunked encoder when the filter thread opened several instances.
    void EncodeVideo(media::FramePtr frame);
    void StopChunking();
    void AudioLoop();
    void JoinAudio();
    // These three run with muxMutex_ held.
    void HandlePacket(MediaKind kind, media::PacketPtr packet);
    void MaybeWriteHeader(bool force);
    void Write(MediaKind kind, AVPacket* packet);
    void Finish();

    AVFormatContext* output_;
    std::map<std::string, std::string> muxerOptions_;
    OutputEncoders& encoders_;
    FilteredQueue& pictures_;
    FilteredQueue& sounds_;
    RunStatus& status_;
    ProgressCounters& progress_;
    std::thread audioThread_;
    std::mutex muxMutex_;
    Track video_, audio_;
    bool headerWritten_ = false;
    std::vector<Pending> pending_;
    int64_t pendingBytes_ = 0;
    bool finished_ = false;
    bool chunkingChecked_ = false;
    std::mutex chunkedMutex_;  // guards the pointer against an abort from another thread
    std::unique_ptr<ChunkedVideoEncoder> chunked_;
};

}  // namespace encoder
