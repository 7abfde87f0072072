// The tool's command line: the options of the program's conversion and probe calls plus the
// ones the profile fragments use, with the meaning the ffmpeg command line gives them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

namespace encoder {

struct VideoSize {
    int width = 0;
    int height = 0;
};

struct EncoderOptions {
    // -y. The program always gives it; even so the output never replaces a file (the program
    // chooses a free name, and whatever stands there by the end is someone else's).
    bool overwrite = false;
    std::string input;
    std::string output;           // empty: print the report of the input and stop
    bool reportVideoEnd = false;  // -videoend: the report also tells where the picture ends

    // Video.
    bool noVideo = false;
    std::string videoCodec;
    std::optional<AVRational> frameRate;
    std::optional<int64_t> videoBitrate;
    std::optional<VideoSize> size;
    std::optional<AVRational> aspect;  // display aspect ratio
    std::string videoTag;
    std::string pixelFormat;
    std::optional<int> gopSize;
    std::optional<int> bFrames;
    std::optional<int> qmin;
    std::optional<int> qmax;
    std::optional<int64_t> maxRate;
    std::optional<int64_t> minRate;
    std::optional<int64_t> bufferSize;
    std::string profile;
    std::string level;
    std::string preset;
    bool noAutorotate = false;      // pictures as stored, whatever the display matrix says
    bool interlacedEncode = false;  // -flags asks for interlaced coding (ildct, ilme)
    // -hdr keep: an HDR source stays HDR where the encoder and format can carry it (10 bits,
    // its transfer, primaries and metadata); otherwise (-hdr sdr, the default) its pictures
    // are made ordinary.
    bool keepHdr = false;

    // Audio.
    bool noAudio = false;
    std::string audioCodec;
    std::optional<int64_t> audioBitrate;
    std::optional<int> channels;
    std::optional<int> sampleRate;
    std::string audioTag;

    // Output as a whole.
    std::string format;
    std::optional<int64_t> durationLimitUs;  // -t, in microseconds
    std::optional<int64_t> startOffsetUs;    // -ss: where in the source the output begins
    bool noSubtitles = false;
    std::string strict;
    std::optional<int> threads;         // 0 = as many as the codec finds useful
    std::optional<int> chunkInstances;  // -chunks: video encoder instances; unset = the default
    // -cores: the cores this conversion's chunked encoder instances may take (the program
    // runs several conversions side by side); unset = every core of the machine.
    std::optional<int> cores;
    bool discTarget = false;                               // set by -target
    std::map<std::string, std::string> muxerOptions;       // set by -target
    std::map<std::string, std::string> videoCodecOptions;  // set by -target
};

struct ParseResult {
    bool ok = false;
    std::string error;
    EncoderOptions options;
};

// Parses the arguments after the program name. Options with a value take the next argument
// whatever it looks like (so "-strict -2" works); a repeated option keeps its last value.
ParseResult ParseOptions(const std::vector<std::string>& args);

// Number with an optional k/M/G suffix (decimal, as bit rates are written): "128000", "128k".
std::optional<int64_t> ParseScaledNumber(const std::string& text);

// Applies the standard settings of a disc format: pal-vcd, ntsc-vcd, pal-svcd, ntsc-svcd,
// pal-dvd, ntsc-dvd. Returns false for any other name.
bool ApplyTarget(const std::string& target, EncoderOptions& options);

}  // namespace encoder
