// Which source streams a conversion uses and which encoders and muxer it writes with.
#pragma once

#include "encoder/options.h"
#include "media/media_input.h"

namespace encoder {

struct StreamPlan {
    const AVOutputFormat* format = nullptr;
    int videoIn = -1;  // source stream index, -1: no video in the output
    int audioIn = -1;
    const AVCodec* videoEncoder = nullptr;
    // How many instances of it encode side by side (chunked encoding, chunk_plan.h); a
    // picture format that makes chunks too large may still leave it at one.
    int videoInstances = 1;
    int videoDecoderThreads = 1;  // for the source's video decoder
    // How long the output will be, as far as the source says (and -t cuts it); 0: unknown.
    int64_t expectedDurationUs = 0;
    // Where in the source the output begins (-ss), after the source's own start: what comes
    // before is read past, and every time is counted from there.
    int64_t cutStartUs = 0;
    const AVCodec* audioEncoder = nullptr;
    int subtitleCode = -1;  // DVD subpicture stream to draw into the picture, -1: none
    int subtitleIn = -1;    // its stream index once found (it may appear only later)
};

// Throws media::MediaError when the output cannot be made from this source.
StreamPlan MakeStreamPlan(const EncoderOptions& options, const media::MediaInput& input);

}  // namespace encoder
