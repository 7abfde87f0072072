#include "media/decoder.h"

#include "media/av_error.h"

namespace media {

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
    ctx->pkt_timebase = stream->time_base;
    ctx->framerate = stream->avg_frame_rate;
    ctx->thread_count = threads;
    Check(avcodec_open2(ctx.get(), codec, options),
          std::string("cannot open the ") + codec->name + " decoder");
    return ctx;
}

}  // namespace media
