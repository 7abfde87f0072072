#include "encoder/report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "media/decoder.h"
#include "media/media_input.h"
#include "media/picture_colour.h"
#include "media/picture_orientation.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

namespace encoder {

namespace {

constexpr const char* kEol = "\r\n";

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

int64_t AudioBitRate(const AVCodecParameters* par) {
    if (par->bit_rate > 0) {
        return par->bit_rate;
    }
    // Uncompressed audio states no rate, but its rate follows from its layout.
    const int bits = av_get_bits_per_sample(par->codec_id);
    if (bits > 0 && par->sample_rate > 0 && par->ch_layout.nb_channels > 0) {
        return int64_t{bits} * par->sample_rate * par->ch_layout.nb_channels;
    }
    return 0;
}

// A stream cannot carry more than the whole file. MPEG-1/2 headers give the largest rate
// the field can hold for variable-rate video; such a value is no information.
int64_t PlausibleRate(int64_t streamRate, int64_t totalRate) {
    if (streamRate <= 0 || (totalRate > 0 && streamRate > totalRate)) {
        return 0;
    }
    return streamRate;
}

std::string VideoLine(const AVFormatContext* format, const AVStream* st, int64_t totalRate) {
    const AVCodecParameters* par = st->codecpar;
    const char* pixFmt = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par->format));
    // The size the conversion gives: the upright picture of a stream with a display matrix.
    int width = par->width;
    int height = par->height;
    AVRational sar = av_guess_sample_aspect_ratio(const_cast<AVFormatContext*>(format),
                                                  const_cast<AVStream*>(st), nullptr);
    if (media::StreamOrientation(st).SwapsSides()) {
        std::swap(width, height);
        std::swap(sar.num, sar.den);
    }
    std::string line = Printf("Video: %s, %s, %dx%d", avcodec_get_name(par->codec_id),
                              pixFmt ? pixFmt : "unknown", width, height);
    if (sar.num > 0 && sar.den > 0 && width > 0 && height > 0) {
        AVRational dar{0, 1};
        av_reduce(&dar.num, &dar.den, int64_t{width} * sar.num, int64_t{height} * sar.den,
                  1024 * 1024);
        line += Printf(" [PAR %d:%d DAR %d:%d]", sar.num, sar.den, dar.num, dar.den);
    }
    if (const int64_t bitRate = PlausibleRate(par->bit_rate, totalRate)) {
        line += Printf(", %" PRId64 " kb/s", bitRate / 1000);
    }
    AVRational rate = st->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        rate = st->avg_frame_rate;
    }
    const double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    line += Printf(", %.2f tb(r)", fps);
    return line;
}

std::string AudioLine(const AVStream* st, int64_t totalRate) {
    const AVCodecParameters* par = st->codecpar;
    char layout[128] = "unknown";
    if (par->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC && par->ch_layout.nb_channels > 0) {
        // Containers that store only a count mean the usual layout: "mono", not "1 channels".
        AVChannelLayout usual{};
        av_channel_layout_default(&usual, par->ch_layout.nb_channels);
        av_channel_layout_describe(&usual, layout, sizeof layout);
        av_channel_layout_uninit(&usual);
    } else if (par->ch_layout.nb_channels > 0) {
        av_channel_layout_describe(&par->ch_layout, layout, sizeof layout);
    }
    const char* sampleFmt = av_get_sample_fmt_name(static_cast<AVSampleFormat>(par->format));
    // The channel field needs the comma after it, so the sample format is always written.
    std::string line = Printf("Audio: %s, %d Hz, %s, %s", avcodec_get_name(par->codec_id),
                              par->sample_rate, layout, sampleFmt ? sampleFmt : "unknown");
    if (const int64_t bitRate = PlausibleRate(AudioBitRate(par), totalRate)) {
        line += Printf(", %" PRId64 " kb/s", bitRate / 1000);
    }
    return line;
}

}  // namespace

namespace {
// "HH:MM:SS.ff"; cut, not rounded: the program reads whole seconds and must not get one
// too many.
std::string ClockText(int64_t us) {
    const int64_t secs = us / AV_TIME_BASE;
    const int64_t hundredths = (us % AV_TIME_BASE) * 100 / AV_TIME_BASE;
    return Printf("%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%02" PRId64, secs / 3600,
                  (secs / 60) % 60, secs % 60, hundredths);
}
}  // namespace

std::string FormatVideoEndLine(int64_t endUs) {
    return "    Video ends: " + ClockText(std::max<int64_t>(endUs, 0));
}

std::string FormatDurationLine(int64_t durationUs, int64_t startUs, int64_t bitRate) {
    std::string line = "  Duration: ";
    if (durationUs >= 0) {
        line += ClockText(durationUs);
    } else {
        line += "N/A";
    }
    const double start = startUs == AV_NOPTS_VALUE ? 0.0 : startUs / double(AV_TIME_BASE);
    line += Printf(", start: %f, bitrate: ", start);
    if (bitRate > 0) {
        line += Printf("%" PRId64 " kb/s", bitRate / 1000);
    } else {
        line += "N/A";
    }
    return line;
}

std::string FormatStreamLine(const AVFormatContext* format, unsigned index, int64_t totalRate) {
    const AVStream* st = format->streams[index];
    std::string body;
    switch (st->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            // A cover picture is not a video track; reporting it would make an audio file
            // look like a video.
            if (media::IsAttachedPicture(st)) {
                return {};
            }
            body = VideoLine(format, st, totalRate);
            break;
        case AVMEDIA_TYPE_AUDIO:
            body = AudioLine(st, totalRate);
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            body = std::string("Subtitle: ") + avcodec_get_name(st->codecpar->codec_id);
            break;
        default:
            return {};
    }
    return Printf("    Stream #0.%u: ", index) + body;
}

namespace {

// The first picture of the stream adds what the stream itself carries (HEVC's and AV1's
// mastering display and light level); a few hundred packets at most.
void AddFirstPictureColour(AVFormatContext* format, int index, media::PictureColour& colour) {
    constexpr int kPacketBudget = 300;
    try {
        media::CodecContextPtr decoder = media::OpenDecoder(format->streams[index], 1);
        media::PacketPtr packet(av_packet_alloc());
        media::FramePtr frame(av_frame_alloc());
        if (!packet || !frame) {
            return;
        }
        for (int read = 0; read < kPacketBudget && av_read_frame(format, packet.get()) >= 0;
             ++read) {
            const bool ours = packet->stream_index == index;
            if (ours && avcodec_send_packet(decoder.get(), packet.get()) < 0) {
                av_packet_unref(packet.get());
                return;
            }
            av_packet_unref(packet.get());
            if (ours && avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
                media::AddPictureColour(colour, *frame);
                return;
            }
        }
    } catch (const std::exception&) {
        // The report goes without what the picture would have added.
    }
}

}  // namespace

std::string FormatColourLine(AVFormatContext* format) {
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0 || media::IsAttachedPicture(format->streams[index])) {
        return {};
    }
    media::PictureColour colour = media::ColourOfStream(*format->streams[index]);
    if (!colour.Hdr()) {
        return {};
    }
    if (colour.PeakNits() <= 0 && !colour.Hlg()) {
        AddFirstPictureColour(format, index, colour);
    }
    return "    Colour: " + media::DescribeColour(colour);
}

std::string FormatReport(const AVFormatContext* format, int64_t fileSize, int64_t durationUs) {
    const int64_t duration = format->duration == AV_NOPTS_VALUE ? durationUs : format->duration;
    int64_t bitRate = format->bit_rate;
    if (bitRate <= 0 && duration > 0 && fileSize > 0) {
        bitRate = av_rescale(fileSize * 8, AV_TIME_BASE, duration);
    }
    std::string report = std::string("Input #0, ") + format->iformat->name + ":" + kEol;
    report += FormatDurationLine(duration, format->start_time, bitRate) + kEol;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const std::string line = FormatStreamLine(format, i, bitRate);
        if (!line.empty()) {
            report += line + kEol;
        }
    }
    return report;
}

}  // namespace encoder
