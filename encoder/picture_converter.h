// Brings decoded pictures to the size and pixel format an encoder takes, with bicubic
// scaling. Output pictures come from a pool, so that no picture costs a fresh allocation.
#pragma once

#include "media/ff_ptr.h"

namespace encoder {

class PictureConverter {
  public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // The size and format every picture is brought to.
    void SetOutput(int width, int height, AVPixelFormat format);
    // A picture of the output size and format with the source's properties. A source that is
    // already so is passed on as a new reference to the same picture. Throws
    // media::MediaError when the source's format cannot be converted.
    media::FramePtr Convert(const AVFrame& source);

  private:
    void Prepare(const AVFrame& source);
    media::FramePtr NewPicture();

    // What the scaler is set up for; null when the source needs no converting.
    media::SwsPtr sws_;
    bool prepared_ = false;
    int sourceWidth_ = 0, sourceHeight_ = 0, sourceFormat_ = -1;
    AVColorRange sourceRange_ = AVCOL_RANGE_UNSPECIFIED;
    AVColorSpace sourceSpace_ = AVCOL_SPC_UNSPECIFIED;
    int width_ = 0;
    int height_ = 0;
    AVPixelFormat format_ = AV_PIX_FMT_NONE;
    AVColorRange outputRange_ = AVCOL_RANGE_UNSPECIFIED;
    AVBufferPool* pool_ = nullptr;
    int linesizes_[4] = {};
};

}  // namespace encoder
