/*
 * Parses the command line into EncoderOptions. Each known option is a table entry giving its exact
 * name, whether it consumes the next argument, and a setter that validates the value, stores it
 * and returns an error text (empty on success). ParseOptions walks the arguments, looks each dash
 * argument up in the table and stops at the first error, prefixing the text with the option.
 * Arguments without a dash are collected, and at most one becomes the output name. Checks that
 * span several options run after the loop. ParseScaledNumber also serves rates written with k, M
 * or G.
 */
#include "encoder/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include "encoder/chunk_plan.h"

namespace encoder {

namespace {

using Setter = std::function<std::string(const std::string& value, EncoderOptions& options)>;

struct OptionDef {
    const char* name;
    bool takesValue;
    Setter set;  // returns an error text, empty on success
};

// strtol must consume the whole text, and errno catches values that overflow long; the range is
// inclusive. For example, "12x" and "" both give nullopt.
std::optional<int> ParseInt(const std::string& text, int low, int high) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// The encoder must exist and be of the requested media type; the target is changed only on
// success.
std::string ParseCodec(const std::string& name, AVMediaType type, std::string& target) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec) {
        return "unknown encoder \"" + name + "\"";
    }
    if (codec->type != type) {
        return "\"" + name + "\" is not a " + (type == AVMEDIA_TYPE_VIDEO ? "video" : "audio") +
               " encoder";
    }
    target = name;
    return {};
}

// A pointer to member lets one factory serve every integer field; the lambda captures its limits
// by value, so it stays valid inside the static table.
Setter IntSetter(std::optional<int> EncoderOptions::*field, int low, int high, const char* what) {
    return [=](const std::string& value, EncoderOptions& o) -> std::string {
        const auto parsed = ParseInt(value, low, high);
        if (!parsed) {
            return std::string(what) + " must be a whole number from " + std::to_string(low) +
                   " to " + std::to_string(high) + ", not \"" + value + "\"";
        }
        o.*field = *parsed;
        return {};
    };
}

// Goes through ParseScaledNumber, so "2.5M" stores 2500000.
Setter RateSetter(std::optional<int64_t> EncoderOptions::*field, const char* what) {
    return [=](const std::string& value, EncoderOptions& o) -> std::string {
        const auto parsed = ParseScaledNumber(value);
        if (!parsed) {
            return std::string(what) + " must be a number of bits per second, not \"" + value +
                   "\"";
        }
        o.*field = *parsed;
        return {};
    };
}

Setter TextSetter(std::string EncoderOptions::*field) {
    return [=](const std::string& value, EncoderOptions& o) -> std::string {
        if (value.empty()) {
            return "an empty value is not allowed";
        }
        o.*field = value;
        return {};
    };
}

Setter FlagSetter(bool EncoderOptions::*field) {
    return [=](const std::string&, EncoderOptions& o) -> std::string {
        o.*field = true;
        return {};
    };
}

std::string SetTag(const std::string& value, std::string& field) {
    // Only the length is checked: one to four characters.
    if (value.empty() || value.size() > 4) {
        return "a codec tag is up to four characters, not \"" + value + "\"";
    }
    field = value;
    return {};
}

std::string SetFrameRate(const std::string& value, EncoderOptions& o) {
    AVRational rate{0, 1};
    // av_parse_video_rate accepts fractions such as "30000/1001" as well as decimals; zero,
    // negative and above-1000 rates are refused.
    if (av_parse_video_rate(&rate, value.c_str()) < 0 || rate.num <= 0 || rate.den <= 0 ||
        av_q2d(rate) > 1000) {
        return "invalid frame rate \"" + value + "\"";
    }
    o.frameRate = rate;
    return {};
}

std::string SetSize(const std::string& value, EncoderOptions& o) {
    int width = 0;
    int height = 0;
    // Each side must be 1 to 16384.
    if (av_parse_video_size(&width, &height, value.c_str()) < 0 || width <= 0 || height <= 0 ||
        width > 16384 || height > 16384) {
        return "invalid picture size \"" + value + "\" (write it as WIDTHxHEIGHT)";
    }
    o.size = VideoSize{width, height};
    return {};
}

std::string SetAspect(const std::string& value, EncoderOptions& o) {
    AVRational ratio{0, 1};
    const size_t colon = value.find(':');
    // Two forms are accepted: "16:9" with each part a whole number from 1 to 65535, or a decimal
    // greater than 0 and at most 100.
    if (colon != std::string::npos) {
        const auto num = ParseInt(value.substr(0, colon), 1, 65535);
        const auto den = ParseInt(value.substr(colon + 1), 1, 65535);
        if (!num || !den) {
            return "invalid aspect ratio \"" + value + "\"";
        }
        ratio = AVRational{*num, *den};
    } else {
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || !std::isfinite(number) || number <= 0 ||
            number > 100) {
            return "invalid aspect ratio \"" + value + "\"";
        }
        // The same precision ffmpeg gives a decimal ratio, so 1.3333 becomes 4:3.
        ratio = av_d2q(number, 255);
    }
    // Reduces to lowest terms, so "32:18" is stored as 16:9.
    av_reduce(&ratio.num, &ratio.den, ratio.num, ratio.den, 65535);
    o.aspect = ratio;
    return {};
}

std::string SetDuration(const std::string& value, EncoderOptions& o) {
    int64_t us = 0;
    // av_parse_time is used in duration mode, so "90" and "01:30" both give 90000000 µs. Zero is
    // refused here but accepted for -ss, whose check is us < 0.
    if (av_parse_time(&us, value.c_str(), 1) < 0 || us <= 0) {
        return "invalid duration \"" + value + "\" (write it as HH:MM:SS or seconds)";
    }
    o.durationLimitUs = us;
    return {};
}

std::string SetStart(const std::string& value, EncoderOptions& o) {
    int64_t us = 0;
    if (av_parse_time(&us, value.c_str(), 1) < 0 || us < 0) {
        return "invalid start \"" + value + "\" (write it as HH:MM:SS.mmm or seconds)";
    }
    o.startOffsetUs = us;
    return {};
}

std::string SetFormat(const std::string& value, EncoderOptions& o) {
    // Accepted only if FFmpeg knows a muxer by that short name.
    if (!av_guess_format(value.c_str(), nullptr, nullptr)) {
        return "unknown output format \"" + value + "\"";
    }
    o.format = value;
    return {};
}

std::string SetPixelFormat(const std::string& value, EncoderOptions& o) {
    if (av_get_pix_fmt(value.c_str()) == AV_PIX_FMT_NONE) {
        return "unknown pixel format \"" + value + "\"";
    }
    o.pixelFormat = value;
    return {};
}

std::string SetThreads(const std::string& value, EncoderOptions& o) {
    // "auto" and "0" give the same stored value.
    if (value == "auto") {
        o.threads = 0;
        return {};
    }
    const auto parsed = ParseInt(value, 0, 64);
    if (!parsed) {
        return "threads must be \"auto\" or a number from 0 to 64, not \"" + value + "\"";
    }
    o.threads = *parsed;
    return {};
}

// "off" (one encoder instance), "auto" (the default) or the number of instances.
std::string SetChunks(const std::string& value, EncoderOptions& o) {
    // "auto" leaves the count unset; "off" is stored as a single instance.
    if (value == "auto") {
        o.chunkInstances.reset();
        return {};
    }
    if (value == "off") {
        o.chunkInstances = 1;
        return {};
    }
    const auto parsed = ParseInt(value, 1, kMaxChunkInstances);
    if (!parsed) {
        return "chunks must be \"auto\", \"off\" or a number from 1 to 8, not \"" + value + "\"";
    }
    o.chunkInstances = *parsed;
    return {};
}

std::string SetStrict(const std::string& value, EncoderOptions& o) {
    // Both the names and a number from -2 to 2 are stored as typed, as text.
    static const char* const kNames[] = {"very", "strict", "normal", "unofficial", "experimental"};
    for (const char* name : kNames) {
        if (value == name) {
            o.strict = value;
            return {};
        }
    }
    if (!ParseInt(value, -2, 2)) {
        return "strict must be very, strict, normal, unofficial, experimental or -2..2, not \"" +
               value + "\"";
    }
    o.strict = value;
    return {};
}

// An option of one encoder's own (VP9's row-mt, deadline, cpu-used), passed to it by name;
// the value is checked by the encoder when it opens.
Setter PrivateSetter(const char* key) {
    return [=](const std::string& value, EncoderOptions& o) -> std::string {
        if (value.empty()) {
            return "an empty value is not allowed";
        }
        o.videoCodecOptions[key] = value;
        return {};
    };
}

// The encoder's flags, passed on as the ffmpeg command line does ("+ildct+ilme").
std::string SetCodecFlags(const std::string& value, EncoderOptions& o) {
    if (value.empty()) {
        return "an empty value is not allowed";
    }
    // The flags string is stored as given, and interlacedEncode is worked out again on every
    // -flags, so the last one decides.
    o.videoCodecOptions["flags"] = value;
    o.interlacedEncode = false;
    for (const char* interlaced : {"ildct", "ilme"}) {
        const size_t at = value.find(interlaced);
        // A flag counts unless a '-' stands directly before it. For example, "+ildct" sets
        // interlacedEncode, "-ilme" does not, and a bare "ildct" at position 0 does.
        if (at != std::string::npos && (at == 0 || value[at - 1] != '-')) {
            o.interlacedEncode = true;
        }
    }
    return {};
}

const std::vector<OptionDef>& Definitions() {
    // Built once on first use. Lookup is by exact name, so "b" and "b:v" are separate entries
    // writing the same field, and whichever comes later on the line wins.
    static const std::vector<OptionDef> definitions = {
        {"y", false, FlagSetter(&EncoderOptions::overwrite)},
        {"i", true,
         [](const std::string& v, EncoderOptions& o) -> std::string {
             if (v.empty()) {
                 return "the input name is empty";
             }
             // A second -i is an error rather than silently replacing the first input.
             if (!o.input.empty()) {
                 return "only one input (-i) is accepted";
             }
             o.input = v;
             return {};
         }},
        {"r", true, SetFrameRate},
        {"b", true, RateSetter(&EncoderOptions::videoBitrate, "the video bit rate (-b)")},
        {"b:v", true, RateSetter(&EncoderOptions::videoBitrate, "the video bit rate (-b:v)")},
        {"ab", true, RateSetter(&EncoderOptions::audioBitrate, "the audio bit rate (-ab)")},
        {"b:a", true, RateSetter(&EncoderOptions::audioBitrate, "the audio bit rate (-b:a)")},
        {"ac", true, IntSetter(&EncoderOptions::channels, 1, 8, "the channel count (-ac)")},
        {"ar", true, IntSetter(&EncoderOptions::sampleRate, 1000, 384000, "the sample rate (-ar)")},
        {"aspect", true, SetAspect},
        {"t", true, SetDuration},
        {"ss", true, SetStart},
        {"s", true, SetSize},
        {"target", true,
         [](const std::string& v, EncoderOptions& o) -> std::string {
             if (!ApplyTarget(v, o)) {
                 return "unknown target \"" + v +
                        "\" (pal-vcd, ntsc-vcd, pal-svcd, ntsc-svcd, pal-dvd or ntsc-dvd)";
             }
             return {};
         }},
        {"sn", false, FlagSetter(&EncoderOptions::noSubtitles)},
        {"videoend", false, FlagSetter(&EncoderOptions::reportVideoEnd)},
        {"vcodec", true,
         [](const std::string& v, EncoderOptions& o) {
             return ParseCodec(v, AVMEDIA_TYPE_VIDEO, o.videoCodec);
         }},
        {"acodec", true,
         [](const std::string& v, EncoderOptions& o) {
             return ParseCodec(v, AVMEDIA_TYPE_AUDIO, o.audioCodec);
         }},
        {"f", true, SetFormat},
        {"vtag", true,
         [](const std::string& v, EncoderOptions& o) { return SetTag(v, o.videoTag); }},
        {"atag", true,
         [](const std::string& v, EncoderOptions& o) { return SetTag(v, o.audioTag); }},
        {"vn", false, FlagSetter(&EncoderOptions::noVideo)},
        {"an", false, FlagSetter(&EncoderOptions::noAudio)},
        {"g", true, IntSetter(&EncoderOptions::gopSize, 0, 10000, "the GOP size (-g)")},
        {"bf", true, IntSetter(&EncoderOptions::bFrames, -1, 16, "the B-frame count (-bf)")},
        {"profile:v", true, TextSetter(&EncoderOptions::profile)},
        {"level", true, TextSetter(&EncoderOptions::level)},
        {"pix_fmt", true, SetPixelFormat},
        {"preset", true, TextSetter(&EncoderOptions::preset)},
        {"qmin", true, IntSetter(&EncoderOptions::qmin, -1, 69, "qmin")},
        {"qmax", true, IntSetter(&EncoderOptions::qmax, -1, 1024, "qmax")},
        {"maxrate", true, RateSetter(&EncoderOptions::maxRate, "maxrate")},
        {"minrate", true, RateSetter(&EncoderOptions::minRate, "minrate")},
        {"bufsize", true, RateSetter(&EncoderOptions::bufferSize, "bufsize")},
        {"strict", true, SetStrict},
        {"threads", true, SetThreads},
        {"chunks", true, SetChunks},
        {"cores", true, IntSetter(&EncoderOptions::cores, 1, 64, "the core count (-cores)")},
        {"noautorotate", false, FlagSetter(&EncoderOptions::noAutorotate)},
        {"hdr", true,
         [](const std::string& v, EncoderOptions& o) -> std::string {
             // Only "keep" and "sdr" are accepted; keepHdr is true only for "keep".
             if (v != "keep" && v != "sdr") {
                 return "unknown HDR choice \"" + v + "\" (keep or sdr)";
             }
             o.keepHdr = v == "keep";
             return {};
         }},
        {"flags", true, SetCodecFlags},
        {"row-mt", true, PrivateSetter("row-mt")},
        {"deadline", true, PrivateSetter("deadline")},
        {"cpu-used", true, PrivateSetter("cpu-used")},
    };
    return definitions;
}

}  // namespace

std::optional<int64_t> ParseScaledNumber(const std::string& text) {
    // A leading sign is refused before strtod runs; a negative value that gets past this check is
    // still caught by the range test below.
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // end equal to the start means no digits were read.
    if (errno != 0 || end == text.c_str() || !std::isfinite(value)) {
        return std::nullopt;
    }
    const std::string suffix(end);
    // The suffix must be exactly one of these letters, with decimal multipliers: "128k" gives
    // 128000, while "128kb" is rejected.
    if (suffix == "k" || suffix == "K") {
        value *= 1e3;
    } else if (suffix == "M") {
        value *= 1e6;
    } else if (suffix == "G") {
        value *= 1e9;
    } else if (!suffix.empty()) {
        return std::nullopt;
    }
    if (value < 0 || value > 1e12) {
        return std::nullopt;
    }
    // llround rounds halves away from zero, so "1.5" gives 2.
    return static_cast<int64_t>(std::llround(value));
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Arguments shorter than two characters, including a lone "-", are treated as names, not
        // options.
        if (arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        const std::string name = arg.substr(1);
        const OptionDef* def = nullptr;
        for (const OptionDef& candidate : Definitions()) {
            if (name == candidate.name) {
                def = &candidate;
                break;
            }
        }
        if (!def) {
            result.error = "unknown option " + arg;
            return result;
        }
        std::string value;
        if (def->takesValue) {
            if (i + 1 >= args.size()) {
                result.error = "option " + arg + " needs a value";
                return result;
            }
            // The next argument is taken as the value even if it begins with '-'.
            value = args[++i];
        }
        const std::string error = def->set(value, result.options);
        if (!error.empty()) {
            result.error = "option " + arg + ": " + error;
            return result;
        }
    }
    // These checks run only after all options are read, because -i and the output name may appear
    // in any order.
    if (result.options.input.empty()) {
        result.error = "no input given (-i FILE)";
        return result;
    }
    if (positional.size() > 1) {
        result.error = "more than one output name given: \"" + positional[0] + "\" and \"" +
                       positional[1] + "\"";
        return result;
    }
    if (!positional.empty()) {
        result.options.output = positional[0];
    }
    // Rejected here because each flag alone is valid; only the two together leave nothing to
    // convert.
    if (result.options.noVideo && result.options.noAudio) {
        result.error = "-vn and -an together leave nothing to convert";
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace encoder
