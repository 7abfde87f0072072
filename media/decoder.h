// Decoder set-up shared by the encoder tool and the preview.
#pragma once

#include "media/ff_ptr.h"

namespace media {

// Opens a decoder for a stream with the codec's own threading (0 = as many as useful).
// Throws MediaError when the stream's codec cannot be decoded.
CodecContextPtr OpenDecoder(const AVStream* stream, int threads = 0,
                            AVDictionary** options = nullptr);

}  // namespace media
