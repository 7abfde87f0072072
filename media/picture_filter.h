// Turning pictures upright and deinterlacing them with libavfilter. Loading libavfilter and
// the libraries it brings costs a process about 11 MB and 23 ms, so it lives in a plug-in of
// ours beside the program that is loaded only when a source needs it.
#pragma once

#include <memory>

#include "media/ff_ptr.h"
#include "media/picture_orientation.h"

namespace media {

// The pictures going in, and what to do with them.
struct PictureFilterSetup {
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    AVRational sampleAspect{0, 1};
    AVRational timeBase{1, 25};
    AVRational frameRate{0, 1};  // 0/1 when unknown
    PictureOrientation orientation;
    // One picture per frame, motion-adaptive (bwdif); pictures not marked interlaced pass.
    bool deinterlace = false;
};

class PictureFilter {
  public:
    virtual ~PictureFilter() = default;
    // Takes the frame's picture (the frame is left empty); nullptr ends the stream.
    virtual void Send(AVFrame* frame) = 0;
    // The next filtered picture, timed in the setup's time base; null when the filter needs
    // more pictures first or has given everything.
    virtual FramePtr Receive() = 0;
};

// A filter for pictures of setup's kind. Throws MediaError when the plug-in cannot be loaded
// or the filters cannot be set up.
std::unique_ptr<PictureFilter> OpenPictureFilter(const PictureFilterSetup& setup);

// The setup of pictures like this frame.
PictureFilterSetup SetupFor(const AVFrame& frame, AVRational timeBase, AVRational frameRate);

}  // namespace media

// The one function the plug-in exports. On failure it returns null with the reason in error.
extern "C" {
using VcOpenPictureFilter = media::PictureFilter* (*)(const media::PictureFilterSetup* setup,
                                                      char* error, size_t errorSize);
}
#define VC_OPEN_PICTURE_FILTER "vc_open_picture_filter"
#define VC_PICTURE_FILTER_PLUGIN "libpicturefilters.so"
