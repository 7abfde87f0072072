// FFmpeg writes the output through the descriptor of the file the encoder created itself,
// never through a path of its own choosing: a path can be swapped for a link between two
// opens, a descriptor cannot.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

namespace encoder {

// Makes output write, seek and measure through fd, which must stay open as long as output
// (whose owner frees the context, media::OutputFormatPtr), and lets the muxer read back what
// it wrote (the second pass of MP4's "faststart"); any other file a muxer would open is
// refused.
void WriteThrough(AVFormatContext* output, int fd);

}  // namespace encoder
