// First pipeline thread: reads the source's packets and decodes the streams in use.
#pragma once

#include <atomic>
#include <utility>
#include <vector>

#include "encoder/pipeline_types.h"
#include "encoder/stream_plan.h"
#include "media/media_input.h"

namespace encoder {

class DecodeStage {
  public:
    // enough: set by a later stage once the duration limit is reached.
    DecodeStage(media::MediaInput& input, StreamPlan& plan, DecodedQueue& out, RunStatus& status,
                const std::atomic<bool>& enough);

    // Thread body. Failures go to status; the queue is closed at the end either way.
    void Run();

  private:
    struct Track {
        int index = -1;
        MediaKind kind = MediaKind::Video;
        media::CodecContextPtr decoder;
        AVRational timeBase{1, 1};
        int64_t offset = 0;  // source start in timeBase, subtracted from every time
        int64_t nextPts = AV_NOPTS_VALUE;
        int64_t frames = 0;
        int64_t packets = 0;
        int64_t nextDtsUs = AV_NOPTS_VALUE;  // decoding time of the last packet
    };

    void OpenTracks();
    void OpenSubtitleTrack(int index);
    Track* TrackOf(int streamIndex);
    void LookForLateSubtitle();
    bool Decode(Track& track, const AVPacket* packet);
    bool DecodeSubtitle(Track& track, const AVPacket* packet);
    void FixTimestamps(Track& track, AVPacket* packet);
    // Items carry source times until here; Emit makes them relative to the start.
    bool Emit(DecodedItem item, bool heavy);
    bool Deliver(DecodedItem item, bool heavy);
    // What of an item lies before the cut start goes: a picture before it, sound up to it.
    // False when nothing of the item is left.
    static bool TrimToStart(DecodedItem& item);
    // Reads from the last key picture before the cut start, so that little is decoded in vain.
    void SeekToCutStart();
    bool ReleaseHeld();
    void ReadAll();

    media::MediaInput& input_;
    StreamPlan& plan_;
    DecodedQueue& out_;
    RunStatus& status_;
    const std::atomic<bool>& enough_;
    Track video_, audio_, subtitle_;
    int64_t startUs_ = 0;
    unsigned knownStreams_ = 0;
    int64_t tsOffsetUs_ = 0;  // added to every time after a discontinuity
    // A DVD range starts with its first picture, which is known only once decoded; what
    // comes before it waits here.
    bool waitingForPicture_ = false;
    std::vector<std::pair<DecodedItem, bool>> held_;
};

}  // namespace encoder
