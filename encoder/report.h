// The report printed for "-i FILE" without an output: the duration line and one line per
// stream, in the forms the program's probe parser reads (each line ends in CR LF).
#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace encoder {

// "  Duration: 00:01:23.45, start: 0.000000, bitrate: 1463 kb/s". A duration below zero
// means unknown; a bit rate of zero or less is printed as unknown.
std::string FormatDurationLine(int64_t durationUs, int64_t startUs, int64_t bitRate);

// "    Video ends: 00:01:23.40": where the picture stream ends, in microseconds from the start.
std::string FormatVideoEndLine(int64_t endUs);

// "    Stream #0.N: Video: ..." / "Audio: ..." / "Subtitle: ..."; empty for other kinds.
// totalRate (bit/s, 0 when unknown) bounds the stream rates worth printing.
std::string FormatStreamLine(const AVFormatContext* format, unsigned index, int64_t totalRate);

// "    Colour: HDR (PQ, BT.2020, 10-bit, 1000 nits)" for a source whose picture is HDR (the
// first picture is decoded when the container leaves its brightness unsaid); empty for an
// ordinary picture. Reads packets: the caller seeks afresh if it reads on.
std::string FormatColourLine(AVFormatContext* format);

// The whole report. fileSize (bytes, or -1) supplies the total bit rate when the
// container states none; durationUs (or -1) the duration when the container states none.
std::string FormatReport(const AVFormatContext* format, int64_t fileSize, int64_t durationUs = -1);

}  // namespace encoder
