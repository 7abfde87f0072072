// Decoder set-up shared by the encoder tool and the preview.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "media/ff_ptr.h"

namespace media {

// Opens a decoder for a stream with the codec's own threading (0 = as many as useful).
// Throws MediaError when the stream's codec cannot be decoded.
CodecContextPtr OpenDecoder(const AVStream* stream, int threads = 0,
                            AVDictionary** options = nullptr);

// Opens a DVD subpicture (or other bitmap subtitle) decoder. A disc's own colours (0xRRGGBB,
// as MediaInput::SubpicturePalette gives them) replace the decoder's guessed ones.
CodecContextPtr OpenSubpictureDecoder(const AVStream* stream,
                                      const std::optional<std::vector<uint32_t>>& palette);

}  // namespace media
