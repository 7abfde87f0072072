// What the decoding thread hands to the threads that play it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>

#include "media/ff_ptr.h"

namespace preview {

struct Picture {
    media::FramePtr frame;  // as decoded, subpicture drawn in; kept for snapshots
    AVRational sampleAspect{0, 1};
    QImage panelImage;  // scaled to the panel, letterboxed
    int64_t ptsUs = 0;  // from the start of the range
    int64_t durationUs = 0;
    int32_t sector = -1;  // where the picture's data lies on the disc (or in the file)
    int epoch = 0;        // the seek it belongs to (0: the start)
};

// Sound already in the output device's format.
struct SoundChunk {
    QByteArray pcm;
    int64_t ptsUs = 0;
    int64_t durationUs = 0;
};

}  // namespace preview
