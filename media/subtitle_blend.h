// Draws bitmap subtitles (DVD subpictures) into a decoded picture.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace media {

// Blends every bitmap rectangle of the subtitle into the frame, which must be writable
// planar 8-bit YUV. Rectangles are clipped to the picture. Returns false when the frame's
// pixel format is not one this can draw into.
bool BlendSubtitle(AVFrame* frame, const AVSubtitle& subtitle);

}  // namespace media
