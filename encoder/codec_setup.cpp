/*
 * Chooses the pixel format, frame rate, sample format, sample rate, channel layout and size step
 * that a codec can take, then opens video and audio encoder contexts from the caller's options.
 * Each Choose function returns the source or requested value when the codec's list holds it,
 * otherwise a nearby or first listed one. When the codec lists nothing, the value is passed
 * through as given. The open functions fill a context, pass settings by name in a dictionary and
 * call avcodec_open2. When a bit rate was given, the audio one retries at lower common rates after
 * a refusal.
 */
#include "encoder/codec_setup.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "encoder/hdr_metadata.h"
#include "media/av_compat.h"
#include "media/av_error.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace encoder {

AVPixelFormat ChoosePixelFormat(const AVCodec* codec, AVPixelFormat source,
                                const std::string& requested) {
    // A null list means the codec does not state its formats. A requested name is then returned
    // unchecked, and the source format is kept.
    const AVPixelFormat* list = media::EncoderPixelFormats(*codec);
    if (!requested.empty()) {
        const AVPixelFormat wanted = av_get_pix_fmt(requested.c_str());
        if (list) {
            bool found = false;
            // The list ends at AV_PIX_FMT_NONE. The loop only records a match and does not stop
            // early.
            for (const AVPixelFormat* p = list; *p != AV_PIX_FMT_NONE; ++p) {
                found = found || *p == wanted;
            }
            if (!found) {
                throw media::MediaError(std::string("the ") + codec->name +
                                        " encoder cannot take pixel format " + requested);
            }
        }
        return wanted;
    }
    if (!list) {
        return source;
    }
    for (const AVPixelFormat* p = list; *p != AV_PIX_FMT_NONE; ++p) {
        if (*p == source) {
            return source;
        }
    }
    // avcodec_find_best_pix_fmt_of_list picks the listed format that loses least of the source,
    // with alpha not asked for. If it finds none, the first listed format is used.
    const AVPixelFormat best = avcodec_find_best_pix_fmt_of_list(list, source, 0, nullptr);
    return best != AV_PIX_FMT_NONE ? best : list[0];
}

AVRational ChooseFrameRate(const AVCodec* codec, std::optional<AVRational> requested,
                           AVRational source) {
    AVRational rate = requested.value_or(source);
    // A missing or invalid rate, such as 0/0 from a source that states none with nothing
    // requested, becomes 25 fps.
    if (rate.num <= 0 || rate.den <= 0) {
        rate = AVRational{25, 1};
    }
    if (const AVRational* rates = media::EncoderFrameRates(*codec)) {
        // Codecs with a fixed set of rates get the listed rate nearest to the chosen one.
        rate = rates[av_find_nearest_q_idx(rate, rates)];
    }
    // Encoders such as MPEG-4 limit the time base denominator to 16 bits.
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, 65535);
    // A rate such as 30000/1001 passes unchanged because both terms fit. Larger terms become the
    // closest fraction whose terms are at most 65535.
    return rate;
}

AVSampleFormat ChooseSampleFormat(const AVCodec* codec, AVSampleFormat source) {
    const AVSampleFormat* formats = media::EncoderSampleFormats(*codec);
    if (!formats) {
        return source;
    }
    for (const AVSampleFormat* p = formats; *p != AV_SAMPLE_FMT_NONE; ++p) {
        if (*p == source) {
            return source;
        }
    }
    // No listed format matches the source, so the first listed one is taken and the caller has to
    // convert samples to it.
    return formats[0];
}

namespace {

// Speech codecs whose wrappers take one rate and one channel without listing them.
struct FixedAudio {
    AVCodecID id;
    int sampleRate;
    int channels;
};
// ChooseSampleRate and ChooseChannelLayout look here before the codec's own lists, because these
// codecs list nothing yet take only these values.
constexpr FixedAudio kFixedAudio[] = {
    {AV_CODEC_ID_AMR_NB, 8000, 1},
    {AV_CODEC_ID_AMR_WB, 16000, 1},
    {AV_CODEC_ID_G723_1, 8000, 1},
};

const FixedAudio* FixedAudioOf(const AVCodec* codec) {
    for (const FixedAudio& fixed : kFixedAudio) {
        if (fixed.id == codec->id) {
            return &fixed;
        }
    }
    return nullptr;
}

}  // namespace

int ChooseSampleRate(const AVCodec* codec, int wanted) {
    if (const FixedAudio* fixed = FixedAudioOf(codec)) {
        return fixed->sampleRate;
    }
    const int* rates = media::EncoderSampleRates(*codec);
    if (!rates) {
        return wanted;
    }
    // The list ends at 0. Example: rates {44100, 48000}, wanted 32000: best starts at 44100 (off
    // by 12100), and 48000 (off by 16000) does not replace it. On a tie the earlier listed rate
    // stays.
    int best = rates[0];
    for (const int* p = rates; *p != 0; ++p) {
        if (*p == wanted) {
            return wanted;
        }
        if (std::abs(*p - wanted) < std::abs(best - wanted)) {
            best = *p;
        }
    }
    return best;
}

void ChooseChannelLayout(const AVCodec* codec, const AVChannelLayout& wanted,
                         AVChannelLayout& chosen) {
    // Clears whatever `chosen` held, so the default or copy below does not leak its previous
    // layout.
    av_channel_layout_uninit(&chosen);
    if (const FixedAudio* fixed = FixedAudioOf(codec)) {
        av_channel_layout_default(&chosen, fixed->channels);
        return;
    }
    const AVChannelLayout* list = media::EncoderChannelLayouts(*codec);
    // A list whose first entry has no channels is empty, so the wanted layout is kept.
    if (!list || list[0].nb_channels == 0) {
        av_channel_layout_copy(&chosen, &wanted);
        return;
    }
    const AVChannelLayout* sameCount = nullptr;
    const AVChannelLayout* fewer = nullptr;
    // Preference is an exact layout match, then the first layout with the same channel count, then
    // the one with the most channels below the wanted count, then the first listed. Example:
    // wanted 5.1 (6 channels) with only mono and stereo listed gives stereo.
    for (const AVChannelLayout* p = list; p->nb_channels != 0; ++p) {
        if (av_channel_layout_compare(p, &wanted) == 0) {
            av_channel_layout_copy(&chosen, p);
            return;
        }
        if (!sameCount && p->nb_channels == wanted.nb_channels) {
            sameCount = p;
        }
        if (p->nb_channels < wanted.nb_channels &&
            (!fewer || p->nb_channels > fewer->nb_channels)) {
            fewer = p;
        }
    }
    const AVChannelLayout* pick = sameCount ? sameCount : fewer ? fewer : &list[0];
    av_channel_layout_copy(&chosen, pick);
}

uint32_t ParseCodecTag(const std::string& text) {
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hex or 0 octal text. Only text that parses completely is taken as
    // a number. Empty text falls through and gives four spaces.
    const unsigned long number = std::strtoul(text.c_str(), &end, 0);
    if (!text.empty() && *end == '\0') {
        return static_cast<uint32_t>(number);
    }
    // Text that is not a number is used as characters. Shorter text is padded with spaces and
    // longer text is cut to four. MKTAG puts the first character in the lowest byte.
    char tag[4] = {' ', ' ', ' ', ' '};
    for (size_t i = 0; i < text.size() && i < 4; ++i) {
        tag[i] = text[i];
    }
    return MKTAG(tag[0], tag[1], tag[2], tag[3]);
}

SizeStep ChooseSizeStep(const AVCodec* codec, AVPixelFormat format) {
    SizeStep step;
    if (const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format)) {
        // These come from the chroma subsampling. For example, yuv420p has log2 values 1 and 1,
        // giving a 2x2 step so that chroma planes keep whole samples.
        step.width = 1 << desc->log2_chroma_w;
        step.height = 1 << desc->log2_chroma_h;
    }
    int codecStep = 1;
    switch (codec->id) {
        case AV_CODEC_ID_RV10:
            codecStep = 16;
            break;
        case AV_CODEC_ID_RV20:
        case AV_CODEC_ID_H263P:
            codecStep = 4;
            break;
        default:
            break;
    }
    // Both kinds of step are powers of two, so the larger is a multiple of the smaller.
    step.width = std::max(step.width, codecStep);
    step.height = std::max(step.height, codecStep);
    return step;
}

namespace {

// Lower rates tried, in order, when an audio encoder refuses the asked-for one.
constexpr int64_t kCommonAudioRates[] = {320000, 256000, 224000, 192000, 160000, 128000,
                                         112000, 96000,  80000,  64000,  56000,  48000,
                                         40000,  32000,  24000,  16000,  8000};

// An absent value leaves the key unset, so the encoder's default applies.
void SetNumber(media::Dictionary& dict, const char* key, const std::optional<int64_t>& value) {
    if (value) {
        dict.Set(key, std::to_string(*value).c_str());
    }
}

void SetNumber(media::Dictionary& dict, const char* key, const std::optional<int>& value) {
    if (value) {
        dict.Set(key, std::to_string(*value).c_str());
    }
}

void SetCommon(media::Dictionary& dict, const EncoderOptions& options) {
    // With no thread count given, the encoder is told "auto".
    dict.Set("threads", options.threads ? std::to_string(*options.threads).c_str() : "auto");
    if (!options.strict.empty()) {
        dict.Set("strict", options.strict.c_str());
    }
}

// x265 writes its own notes straight to standard error, past FFmpeg's log, into the console
// the program reads: only its errors are let through (SVT-AV1 is told so in main).
void QuietOwnLog(const AVCodec* codec, media::Dictionary& dict, const std::string& hdr) {
    if (std::string(codec->name) == "libx265") {
        // x265-params is a single colon-separated list, so the HDR parameters from StateColour are
        // appended after the log level in the same value.
        dict.Set("x265-params", ("log-level=error" + (hdr.empty() ? "" : ":" + hdr)).c_str());
    }
}

// The colour tags, and the HDR metadata for the encoders that write it into the stream.
std::string StateColour(AVCodecContext& ctx, const AVCodec* codec,
                        const std::optional<media::PictureColour>& colour,
                        media::Dictionary& dict) {
    // The colour tags are set on every encoder that gets a colour. Only x265's HDR settings are
    // returned, for QuietOwnLog to merge. SVT-AV1's go straight into the dictionary, and other
    // encoders get tags only.
    if (!colour) {
        return {};
    }
    ctx.color_primaries = colour->primaries;
    ctx.color_trc = colour->transfer;
    ctx.colorspace = colour->matrix;
    ctx.color_range = colour->range;
    if (!colour->Hdr()) {
        return {};
    }
    const std::string name = codec->name;
    if (name == "libx265") {
        return X265HdrParams(*colour);
    }
    if (name == "libsvtav1") {
        if (const std::string params = SvtAv1HdrParams(*colour); !params.empty()) {
            dict.Set("svtav1-params", params.c_str());
        }
    }
    return {};
}

media::CodecContextPtr Allocate(const AVCodec* codec) {
    media::CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx) {
        throw media::MediaError("out of memory");
    }
    return ctx;
}

}  // namespace

EncoderOptions FitPicturesToMuxer(EncoderOptions options, const AVOutputFormat* format,
                                  AVRational frameRate) {
    // The RealMedia muxer refuses a packet of more than 65535 bytes; a few hundred to spare
    // for the bits the encoder rounds up to whole bytes.
    constexpr int64_t kRealMediaPictureBits = 65000 * 8;
    // This only applies to the rm muxer, and only when the caller set neither buffer size nor
    // maximum rate and the frame rate is valid.
    if (!format || std::string_view(format->name) != "rm" || options.bufferSize ||
        options.maxRate || frameRate.num <= 0 || frameRate.den <= 0) {
        return options;
    }
    // A rate that needs more than the ceiling for an average picture cannot be met this way
    // (the encoder refuses the buffer); RealMedia cannot hold it at all.
    const int64_t bitsPerPicture =
        av_rescale(options.videoBitrate.value_or(0), frameRate.den, frameRate.num);
    if (bitsPerPicture >= kRealMediaPictureBits) {
        return options;
    }
    options.bufferSize = kRealMediaPictureBits;
    options.maxRate = av_rescale(kRealMediaPictureBits, frameRate.num, frameRate.den);
    return options;
}

media::CodecContextPtr OpenVideoEncoder(const AVCodec* codec, const EncoderOptions& options,
                                        const VideoEncoderInput& in, bool globalHeader) {
    media::CodecContextPtr ctx = Allocate(codec);
    // avcodec_open2 reads these fields, so they must be set before the context is opened.
    ctx->width = in.width;
    ctx->height = in.height;
    ctx->pix_fmt = in.pixelFormat;
    ctx->sample_aspect_ratio = in.sampleAspect;
    ctx->time_base = in.timeBase;
    ctx->framerate = in.frameRate;
    if (!options.videoTag.empty()) {
        ctx->codec_tag = ParseCodecTag(options.videoTag);
    }
    if (globalHeader) {
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // Passed by name, as the ffmpeg command line does, so that codec-private options
    // (x264's profile, level and preset) are found as well as the generic ones.
    media::Dictionary dict;
    SetCommon(dict, options);
    SetNumber(dict, "b", options.videoBitrate);
    SetNumber(dict, "g", options.gopSize);
    SetNumber(dict, "bf", options.bFrames);
    SetNumber(dict, "qmin", options.qmin);
    SetNumber(dict, "qmax", options.qmax);
    SetNumber(dict, "maxrate", options.maxRate);
    SetNumber(dict, "minrate", options.minRate);
    SetNumber(dict, "bufsize", options.bufferSize);
    if (!options.profile.empty()) {
        dict.Set("profile", options.profile.c_str());
    }
    if (!options.level.empty()) {
        dict.Set("level", options.level.c_str());
    }
    if (!options.preset.empty()) {
        dict.Set("preset", options.preset.c_str());
    }
    // Set after the named settings, so an entry with the same key replaces them.
    for (const auto& [key, value] : options.videoCodecOptions) {
        dict.Set(key.c_str(), value.c_str());
    }
    // This must come before QuietOwnLog, which writes the x265 HDR parameters into the same
    // x265-params value.
    const std::string hdrParams = StateColour(*ctx, codec, in.colour, dict);
    QuietOwnLog(codec, dict, hdrParams);
    media::Check(avcodec_open2(ctx.get(), codec, dict.Address()),
                 std::string("cannot open the ") + codec->name + " encoder");
    return ctx;
}

namespace {

media::CodecContextPtr OpenAudioEncoderAt(const AVCodec* codec, const EncoderOptions& options,
                                          const AudioEncoderInput& in, bool globalHeader,
                                          const std::optional<int64_t>& bitRate) {
    media::CodecContextPtr ctx = Allocate(codec);
    ctx->sample_fmt = in.sampleFormat;
    ctx->sample_rate = in.sampleRate;
    media::Check(av_channel_layout_copy(&ctx->ch_layout, &in.layout), "channel layout");
    // One tick is one sample at the chosen rate.
    ctx->time_base = AVRational{1, in.sampleRate};
    if (!options.audioTag.empty()) {
        ctx->codec_tag = ParseCodecTag(options.audioTag);
    }
    if (globalHeader) {
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    media::Dictionary dict;
    SetCommon(dict, options);
    // On a retry, bitRate is the lower common rate being tried rather than the asked-for one.
    SetNumber(dict, "b", bitRate);
    media::Check(avcodec_open2(ctx.get(), codec, dict.Address()),
                 std::string("cannot open the ") + codec->name + " encoder");
    return ctx;
}

}  // namespace

media::CodecContextPtr OpenAudioEncoder(const AVCodec* codec, const EncoderOptions& options,
                                        const AudioEncoderInput& in, bool globalHeader) {
    try {
        return OpenAudioEncoderAt(codec, options, in, globalHeader, options.audioBitrate);
    } catch (const media::MediaError&) {
        // With no bit rate asked for, there is no lower rate to try, so the refusal stands.
        if (!options.audioBitrate) {
            throw;
        }
        // Only rates strictly below the asked-for one are tried, highest first. Example: 200000
        // tries 192000, then 160000 and so on down to 8000. The first one that opens is returned.
        for (const int64_t rate : kCommonAudioRates) {
            if (rate < *options.audioBitrate) {
                try {
                    return OpenAudioEncoderAt(codec, options, in, globalHeader, rate);
                } catch (const media::MediaError&) {
                }
            }
        }
        // Inside the outer handler this rethrows the error from the asked-for rate, not one from
        // the retries.
        throw;  // the first refusal says best what was wrong
    }
}

}  // namespace encoder
