// The picture path to the encoder: upright and deinterlaced pictures, the size and pixel
// format the encoder takes, the aspect, and a constant frame rate.
#pragma once

#include <functional>
#include <optional>

#include "encoder/frame_rate.h"
#include "encoder/options.h"
#include "encoder/picture_converter.h"
#include "media/clean_pictures.h"
#include "media/ff_ptr.h"

namespace encoder {

class VideoFilter {
  public:
    using Output = std::function<void(media::FramePtr)>;

    VideoFilter(const EncoderOptions& options, const AVCodec* encoder, AVRational sourceRate,
                const media::SourcePictureKind& source = {});

    // Takes one frame (pts in timeBase; the frame is left empty); nullptr flushes. Filtered
    // frames go to out. The output size and format are decided on the first upright picture
    // and kept, since an encoder cannot change them.
    void Push(AVFrame* frame, AVRational timeBase, const Output& out);

    bool Configured() const { return width_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    AVPixelFormat PixelFormat() const { return format_; }
    AVRational SampleAspect() const { return sampleAspect_; }
    AVRational TimeBase() const { return av_inv_q(frameRate_); }
    AVRational FrameRate() const { return frameRate_; }
    // The colour the encoder is to state: BT.709 for HDR pictures made ordinary, the source's
    // own for HDR kept; nothing for ordinary sources, whose output states nothing as before.
    const std::optional<media::PictureColour>& OutputColour() const { return outputColour_; }

  private:
    void DecideFields(const AVFrame& first);
    void DecideColour(const AVFrame& first);
    void Take(media::FramePtr picture, AVRational timeBase, const Output& out);
    void ChooseOutput(const AVFrame& frame);
    AVRational SampleAspectOf(const AVFrame& picture) const;
    void Show(const AVFrame& picture, int64_t slot, const Output& out);

    const EncoderOptions& options_;
    const AVCodec* encoder_;
    AVRational frameRate_;
    ConstantFrameRate rate_;
    media::CleanPictures clean_;
    bool fieldsDecided_ = false;
    bool keepHdr_ = false;
    AVPixelFormat decodedFormat_ = AV_PIX_FMT_NONE;  // of the first picture, before any filter
    std::optional<media::PictureColour> outputColour_;
    PictureConverter converter_;
    // The output, fixed by the first frame.
    int width_ = 0, height_ = 0;
    AVPixelFormat format_ = AV_PIX_FMT_NONE;
    AVRational sampleAspect_{1, 1};     // of the last picture converted
    int64_t lastPts_ = AV_NOPTS_VALUE;  // of the last picture fed, in lastTimeBase_
    int64_t lastDuration_ = 1;
    AVRational lastTimeBase_{1, 1};
};

}  // namespace encoder
