// Finds the length of a source whose container states none (raw elementary streams), by
// reading its packets to the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

namespace media {

// Reads the remaining packets and returns the span from the first to the end of the last
// one in microseconds, or nothing when the packets carry no times or the budget runs out.
// Leaves the context at the end of the source.
std::optional<int64_t> ScanDuration(AVFormatContext* format, std::chrono::milliseconds budget);

// Where the picture of a file ends, in microseconds from the start of the file: the stream's own
// length where the container states one, else the end of its last packet, found by reading
// ever longer stretches before the end of the file. Nothing when the file has no picture, its
// packets carry no times, or the budget runs out. Moves the read position.
std::optional<int64_t> VideoStreamEnd(AVFormatContext* format, std::chrono::milliseconds budget);

}  // namespace media
