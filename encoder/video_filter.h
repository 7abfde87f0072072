// The picture path through libavfilter: scaling, frame-rate change, aspect and the pixel
// format the encoder takes.
#pragma once

#include <functional>
#include <optional>

#include "encoder/options.h"
#include "media/ff_ptr.h"

namespace encoder {

class VideoFilter {
  public:
    using Output = std::function<void(media::FramePtr)>;

    VideoFilter(const EncoderOptions& options, const AVCodec* encoder, AVRational sourceRate);

    // Feeds one frame (pts in timeBase); nullptr flushes. Filtered frames go to out. The
    // graph is built on the first frame and rebuilt when the picture format changes; the
    // output size stays that of the first graph, since an encoder cannot change it.
    void Push(AVFrame* frame, AVRational timeBase, const Output& out);

    bool Configured() const { return sink_ != nullptr; }
    int Width() const;
    int Height() const;
    AVPixelFormat PixelFormat() const;
    AVRational SampleAspect() const;
    AVRational TimeBase() const;
    AVRational FrameRate() const { return frameRate_; }

  private:
    void Build(const AVFrame* frame, AVRational timeBase);
    void Drain(const Output& out);
    void Close(const Output& out);

    const EncoderOptions& options_;
    const AVCodec* encoder_;
    AVRational frameRate_;
    media::FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    // What the current graph was built for.
    int inWidth_ = 0, inHeight_ = 0, inFormat_ = -1;
    std::optional<std::pair<int, int>> lockedSize_;
    int64_t lastPts_ = AV_NOPTS_VALUE;  // of the last picture fed, in the input time base
    int64_t lastDuration_ = 1;
};

}  // namespace encoder
