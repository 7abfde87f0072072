// How a stored picture is meant to be seen: phones store a portrait video as landscape
// pictures plus a display matrix that turns them upright, and some cameras mirror them.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

namespace media {

struct PictureOrientation {
    int clockwiseTurns = 0;  // quarter turns, 0..3
    bool mirrored = false;   // left and right swapped after the turn

    bool Upright() const { return clockwiseTurns == 0 && !mirrored; }
    // Width and height trade places.
    bool SwapsSides() const { return clockwiseTurns % 2 == 1; }
    // Upside down: the top line goes to the bottom (a half turn, mirrored or not).
    bool FlipsVertically() const { return clockwiseTurns == 2; }
};

// The orientation the stream's display matrix asks for, to the nearest quarter turn; upright
// when the stream has none.
PictureOrientation StreamOrientation(const AVStream* stream);

// Whether a picture of this stream is made of two fields. The decoders of the codecs that
// state it per picture are trusted (mixed material has progressive pictures between
// interlaced ones); for the others the stream's field order counts, and the picture is then
// marked with it for the deinterlacer.
bool PictureIsInterlaced(AVFrame& frame, AVCodecID codec, AVFieldOrder fieldOrder);

}  // namespace media
