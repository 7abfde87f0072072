#include "media/picture_orientation.h"

#include <cstdlib>

#include "media/av_compat.h"

namespace media {

PictureOrientation StreamOrientation(const AVStream* stream) {
    const auto* matrix =
        reinterpret_cast<const int32_t*>(StreamSideData(*stream, AV_PKT_DATA_DISPLAYMATRIX));
    if (!matrix) {
        return {};
    }
    // The matrix maps a stored pixel (x, y), y downwards, to (a*x + c*y, b*x + d*y) on the
    // screen; only which terms dominate and their signs matter for quarter turns.
    const int32_t a = matrix[0], b = matrix[1], c = matrix[3], d = matrix[4];
    const bool transposed = std::llabs(b) + std::llabs(c) > std::llabs(a) + std::llabs(d);
    // Written as a transpose or none, then flips of the screen's x and y.
    const bool flipX = transposed ? c < 0 : a < 0;
    const bool flipY = transposed ? b < 0 : d < 0;
    PictureOrientation orientation;
    if (!transposed) {
        // Both flips are half a turn; one alone is a mirror, of a half turn if it is vertical.
        orientation.clockwiseTurns = flipY ? 2 : 0;
        orientation.mirrored = flipX != flipY;
    } else {
        // A clockwise quarter turn is a transpose and a flip of x; a counter-clockwise one a
        // transpose and a flip of y.
        orientation.clockwiseTurns = flipY ? 3 : 1;
        orientation.mirrored = flipX == flipY;
    }
    return orientation;
}

bool PictureIsInterlaced(AVFrame& frame, AVCodecID codec, AVFieldOrder fieldOrder) {
    if (FrameIsInterlaced(frame)) {
        return true;
    }
    switch (codec) {
        case AV_CODEC_ID_MPEG1VIDEO:
        case AV_CODEC_ID_MPEG2VIDEO:
        case AV_CODEC_ID_MPEG4:
        case AV_CODEC_ID_H264:
        case AV_CODEC_ID_HEVC:
        case AV_CODEC_ID_VC1:
        case AV_CODEC_ID_WMV3:
            return false;
        default:
            break;
    }
    if (fieldOrder == AV_FIELD_UNKNOWN || fieldOrder == AV_FIELD_PROGRESSIVE) {
        return false;
    }
    // TB and BT are coded in one order and shown in the other; the shown one counts.
    MarkFrameInterlaced(frame, fieldOrder == AV_FIELD_TT || fieldOrder == AV_FIELD_BT);
    return true;
}

}  // namespace media
