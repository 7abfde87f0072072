/*
 * Builds a StreamPlan from the options and the opened input. It takes the output format from -f or
 * from the output name, then picks the input video, audio and DVD subtitle streams, their encoders
 * and the video threading and duration figures. Video is wanted when a codec is named or the
 * format's default video codec is not a picture codec; audio when a codec is named or the format
 * has a default audio codec. Each chosen encoder is checked against the muxer, and a plan with
 * neither video nor audio throws MediaError.
 */
#include "encoder/stream_plan.h"

#include <algorithm>

#include <cstdio>

#include "encoder/chunk_plan.h"
#include "media/av_error.h"

extern "C" {
#include <libavutil/cpu.h>
}

namespace encoder {

namespace {

// Audio containers name a picture codec as their video default, meaning cover art; a
// conversion to them carries no video.
bool IsCoverArtCodec(AVCodecID id) {
    return id == AV_CODEC_ID_PNG || id == AV_CODEC_ID_BMP || id == AV_CODEC_ID_GIF ||
           id == AV_CODEC_ID_TIFF || id == AV_CODEC_ID_WEBP;
}

const AVCodec* ChooseEncoder(const std::string& name, AVCodecID formatDefault,
                             const AVOutputFormat* format) {
    if (!name.empty()) {
        return avcodec_find_encoder_by_name(name.c_str());
    }
    const AVCodec* codec = avcodec_find_encoder(formatDefault);
    if (!codec) {
        throw media::MediaError(std::string("no encoder for ") + avcodec_get_name(formatDefault) +
                                ", the default of the " + format->name + " format");
    }
    return codec;
}

void CheckFormatHolds(const AVOutputFormat* format, const AVCodec* codec) {
    // 0 means the muxer knows it cannot store the codec; negative means it does not say.
    if (avformat_query_codec(format, codec->id, FF_COMPLIANCE_NORMAL) == 0 &&
        avformat_query_codec(format, codec->id, FF_COMPLIANCE_EXPERIMENTAL) == 0) {
        throw media::MediaError(std::string("the ") + format->name + " format cannot hold " +
                                codec->name);
    }
}

std::string CodeText(int code) {
    char text[16];
    // At least two hex digits, so 128 prints as 0x80.
    std::snprintf(text, sizeof text, "0x%02x", code);
    return text;
}

}  // namespace

StreamPlan MakeStreamPlan(const EncoderOptions& options, const media::MediaInput& input) {
    StreamPlan plan;
    if (!options.format.empty()) {
        plan.format = av_guess_format(options.format.c_str(), nullptr, nullptr);
    } else {
        plan.format = av_guess_format(nullptr, options.output.c_str(), nullptr);
    }
    if (!plan.format) {
        throw media::MediaError("cannot tell the output format from the name \"" + options.output +
                                "\"; name it with -f");
    }
    const AVFormatContext* source = input.Format();
    // A disc range is cut by its sectors, never by a start time.
    if (options.startOffsetUs && !input.IsDvd())
        plan.cutStartUs = *options.startOffsetUs;

    const bool wantVideo = !options.noVideo && (!options.videoCodec.empty() ||
                                                (plan.format->video_codec != AV_CODEC_ID_NONE &&
                                                 !IsCoverArtCodec(plan.format->video_codec)));
    if (wantVideo) {
        plan.videoIn = input.BestStream(AVMEDIA_TYPE_VIDEO);
    }
    const bool wantAudio = !options.noAudio && (!options.audioCodec.empty() ||
                                                plan.format->audio_codec != AV_CODEC_ID_NONE);
    if (wantAudio) {
        if (input.IsDvd()) {
            // On a DVD the audio stream is found by the range's audio code, not by the best-stream
            // rule; a negative code leaves audioIn as it was.
            const int code = input.Dvd()->audioCode;
            if (code >= 0) {
                plan.audioIn = input.FindStreamByCode(code);
                // The code must name an existing stream, and that stream must be audio; otherwise
                // the conversion stops with the code shown in hex.
                if (plan.audioIn < 0 ||
                    source->streams[plan.audioIn]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
                    throw media::MediaError("the DVD range has no audio stream " + CodeText(code));
                }
            }
        } else {
            plan.audioIn = input.BestStream(AVMEDIA_TYPE_AUDIO);
        }
    }
    if (plan.videoIn < 0 && plan.audioIn < 0) {
        throw media::MediaError(std::string("the source has no stream that a ") +
                                plan.format->name + " output can hold");
    }
    if (plan.videoIn >= 0) {
        plan.videoEncoder =
            ChooseEncoder(options.videoCodec, plan.format->video_codec, plan.format);
        CheckFormatHolds(plan.format, plan.videoEncoder);
        // Encoder instances come from the usable cores. Decoder threads then depend on those
        // instances and on the source pixel count against the output's (the -s size, or the source
        // size when none is given).
        plan.videoInstances =
            ChunkInstanceCount(plan.videoEncoder, options, UsableCores(options, av_cpu_count()));
        const AVCodecParameters* picture = source->streams[plan.videoIn]->codecpar;
        const int64_t sourcePixels = int64_t{picture->width} * picture->height;
        const int64_t outputPixels =
            options.size ? int64_t{options.size->width} * options.size->height : sourcePixels;
        plan.videoDecoderThreads =
            DecoderThreadCount(plan.videoInstances, sourcePixels, outputPixels, av_cpu_count());
        // Expected duration is the container duration minus the start offset, floored at 0: 60 s
        // with a 10 s offset gives 50 s. A duration limit then caps it, or sets it when the
        // container gave none.
        if (source->duration != AV_NOPTS_VALUE && source->duration > 0) {
            plan.expectedDurationUs =
                std::max<int64_t>(0, source->duration - options.startOffsetUs.value_or(0));
        }
        if (options.durationLimitUs) {
            plan.expectedDurationUs =
                plan.expectedDurationUs > 0
                    ? std::min(plan.expectedDurationUs, *options.durationLimitUs)
                    : *options.durationLimitUs;
        }
    }
    if (plan.audioIn >= 0) {
        plan.audioEncoder =
            ChooseEncoder(options.audioCodec, plan.format->audio_codec, plan.format);
        CheckFormatHolds(plan.format, plan.audioEncoder);
    }
    // Subtitles are taken only from DVD input with video. subtitleCode is recorded even when no
    // matching subtitle stream is found, and subtitleIn is then left untouched.
    if (input.IsDvd() && plan.videoIn >= 0 && input.Dvd()->subtitleCode >= 0) {
        plan.subtitleCode = input.Dvd()->subtitleCode;
        const int found = input.FindStreamByCode(plan.subtitleCode);
        if (found >= 0 && source->streams[found]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) {
            plan.subtitleIn = found;
        }
    }
    return plan;
}

}  // namespace encoder
