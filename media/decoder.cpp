/*
 * Opens decoders from a stream's parameters with packet-position tagging switched on for each one,
 * and builds the palette option that bitmap subtitle decoders take.
 */
#include "media/decoder.h"

#include <cstdio>
#include <string>

#include "media/av_compat.h"
#include "media/av_error.h"

namespace media {

namespace {

// The "palette" option of FFmpeg's DVD subtitle decoder: hex colours joined by commas.
std::string PaletteOption(const std::vector<uint32_t>& colours) {
    std::string text;
    for (uint32_t colour : colours) {
        char entry[8];
        // The top byte is masked off, so each entry is six hex digits plus the terminator and fits
        // in 8 chars: {0x102030, 0xff} gives "102030,0000ff".
        std::snprintf(entry, sizeof entry, "%06x", colour & 0xffffff);
        if (!text.empty()) {
            text += ",";
        }
        text += entry;
    }
    return text;
}

}  // namespace

CodecContextPtr OpenDecoder(const AVStream* stream, int threads, AVDictionary** options) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        throw MediaError(std::string("no decoder for ") +
                         avcodec_get_name(stream->codecpar->codec_id));
    }
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx) {
        throw MediaError("out of memory");
    }
    Check(avcodec_parameters_to_context(ctx.get(), stream->codecpar), "decoder set-up");
    // The packet time base lets the decoder read packet timestamps in the stream's own units.
    ctx->pkt_timebase = stream->time_base;
    ctx->framerate = stream->avg_frame_rate;
    ctx->thread_count = threads;
    // The preview places its pictures on the disc by their packets' positions.
    KeepPacketPositions(*ctx);
    Check(avcodec_open2(ctx.get(), codec, options),
          std::string("cannot open the ") + codec->name + " decoder");
    return ctx;
}

CodecContextPtr OpenSubpictureDecoder(const AVStream* stream,
                                      const std::optional<std::vector<uint32_t>>& palette) {
    Dictionary options;
    if (palette) {
        options.Set("palette", PaletteOption(*palette).c_str());
    }
    // Uses one thread. The options dictionary is freed when this returns, whatever avcodec_open2
    // left in it.
    return OpenDecoder(stream, 1, options.Address());
}

}  // namespace media
