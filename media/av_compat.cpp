/*
 * Gives the rest of the code one call for each frame field, stream side-data access, encoder
 * capability list and packet-position tag that the libraries moved or renamed, picking the newer
 * or older interface at build time through the version macros below. Nothing is decided at run
 * time: each function compiles to exactly one branch. The packet-position calls form a set.
 * KeepPacketPositions sets the decoder flag before opening, SendPacketWithPosition stores each
 * packet's byte position in its opaque value, and FramePacketPosition reads it back from the
 * frames, so all three must be used together for positions to survive.
 */
#include "media/av_compat.h"

#include <cstring>

#include "media/av_error.h"
#include "media/ff_ptr.h"

// Version numbers of the libraries in which the replacements came and the old names went:
//   lavu 57.30.100 (FFmpeg 6.0)  AVFrame.duration; pkt_duration gone in lavu 59 (FFmpeg 7.0)
//   lavu 58.7.100  (FFmpeg 6.1)  AV_FRAME_FLAG_KEY, _INTERLACED, _TOP_FIELD_FIRST
//   lavu 58.29.100 (FFmpeg 6.1)  AVFrame.pkt_pos deprecated; packets' opaque values instead
//   lavf 60.15.100 (FFmpeg 6.1)  stream side data in AVCodecParameters.coded_side_data
//   lavc 61.13.100 (FFmpeg 7.1)  avcodec_get_supported_config() for the encoders' lists
#define VC_FRAME_HAS_DURATION (LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100))
#define VC_FRAME_HAS_FLAGS (LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(58, 7, 100))
#define VC_FRAME_PASSES_OPAQUE (LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(58, 29, 100))
#define VC_PARAMETERS_HAVE_SIDE_DATA (LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100))
#define VC_CODEC_HAS_SUPPORTED_CONFIG (LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(61, 13, 100))

namespace media {

int64_t FrameDuration(const AVFrame& frame) {
#if VC_FRAME_HAS_DURATION
    return frame.duration;
#else
    return frame.pkt_duration;
#endif
}

bool FrameIsKey(const AVFrame& frame) {
#if VC_FRAME_HAS_FLAGS
    return (frame.flags & AV_FRAME_FLAG_KEY) != 0;
#else
    return frame.key_frame != 0;
#endif
}

bool FrameIsInterlaced(const AVFrame& frame) {
#if VC_FRAME_HAS_FLAGS
    return (frame.flags & AV_FRAME_FLAG_INTERLACED) != 0;
#else
    return frame.interlaced_frame != 0;
#endif
}

bool FrameTopFieldFirst(const AVFrame& frame) {
#if VC_FRAME_HAS_FLAGS
    return (frame.flags & AV_FRAME_FLAG_TOP_FIELD_FIRST) != 0;
#else
    return frame.top_field_first != 0;
#endif
}

void MarkFrameInterlaced(AVFrame& frame, bool topFieldFirst) {
#if VC_FRAME_HAS_FLAGS
    // The top-field bit is set or cleared explicitly, so a frame reused from an earlier interlaced
    // picture cannot keep a stale order.
    frame.flags |= AV_FRAME_FLAG_INTERLACED;
    if (topFieldFirst) {
        frame.flags |= AV_FRAME_FLAG_TOP_FIELD_FIRST;
    } else {
        frame.flags &= ~AV_FRAME_FLAG_TOP_FIELD_FIRST;
    }
#else
    frame.interlaced_frame = 1;
    frame.top_field_first = topFieldFirst ? 1 : 0;
#endif
}

const uint8_t* StreamSideData(const AVStream& stream, AVPacketSideDataType type) {
#if VC_PARAMETERS_HAVE_SIDE_DATA
    // Only the bytes are returned and the entry's size is dropped, so callers must know the layout
    // of the type they ask for.
    const AVPacketSideData* entry = av_packet_side_data_get(
        stream.codecpar->coded_side_data, stream.codecpar->nb_coded_side_data, type);
    return entry ? entry->data : nullptr;
#else
    return av_stream_get_side_data(&stream, type, nullptr);
#endif
}

void AddStreamSideData(AVStream& stream, AVPacketSideDataType type, const void* data, size_t size) {
#if VC_PARAMETERS_HAVE_SIDE_DATA
    AVPacketSideData* entry = av_packet_side_data_new(
        &stream.codecpar->coded_side_data, &stream.codecpar->nb_coded_side_data, type, size, 0);
    uint8_t* copy = entry ? entry->data : nullptr;
#else
    uint8_t* copy = av_stream_new_side_data(&stream, type, size);
#endif
    if (!copy) {
        throw MediaError("out of memory");
    }
    std::memcpy(copy, data, size);
}

namespace {

#if VC_CODEC_HAS_SUPPORTED_CONFIG
template <typename T>
const T* SupportedList(const AVCodec& codec, AVCodecConfig config) {
    const void* list = nullptr;
    int count = 0;
    // A null codec context asks for what the codec itself supports. A failing call also yields
    // null, which callers read the same way as no restriction.
    if (avcodec_get_supported_config(nullptr, &codec, config, 0, &list, &count) < 0) {
        return nullptr;
    }
    return static_cast<const T*>(list);
}
#endif

}  // namespace

const AVPixelFormat* EncoderPixelFormats(const AVCodec& codec) {
#if VC_CODEC_HAS_SUPPORTED_CONFIG
    return SupportedList<AVPixelFormat>(codec, AV_CODEC_CONFIG_PIX_FORMAT);
#else
    return codec.pix_fmts;
#endif
}

const AVRational* EncoderFrameRates(const AVCodec& codec) {
#if VC_CODEC_HAS_SUPPORTED_CONFIG
    return SupportedList<AVRational>(codec, AV_CODEC_CONFIG_FRAME_RATE);
#else
    return codec.supported_framerates;
#endif
}

const AVSampleFormat* EncoderSampleFormats(const AVCodec& codec) {
#if VC_CODEC_HAS_SUPPORTED_CONFIG
    return SupportedList<AVSampleFormat>(codec, AV_CODEC_CONFIG_SAMPLE_FORMAT);
#else
    return codec.sample_fmts;
#endif
}

const int* EncoderSampleRates(const AVCodec& codec) {
#if VC_CODEC_HAS_SUPPORTED_CONFIG
    return SupportedList<int>(codec, AV_CODEC_CONFIG_SAMPLE_RATE);
#else
    return codec.supported_samplerates;
#endif
}

const AVChannelLayout* EncoderChannelLayouts(const AVCodec& codec) {
#if VC_CODEC_HAS_SUPPORTED_CONFIG
    return SupportedList<AVChannelLayout>(codec, AV_CODEC_CONFIG_CHANNEL_LAYOUT);
#else
    return codec.ch_layouts;
#endif
}

void KeepPacketPositions([[maybe_unused]] AVCodecContext& decoder) {
#if VC_FRAME_PASSES_OPAQUE
    // With this flag the decoder copies each packet's opaque value onto the frames made from it,
    // so it must be set before avcodec_open2.
    decoder.flags |= AV_CODEC_FLAG_COPY_OPAQUE;
#endif
}

int SendPacketWithPosition(AVCodecContext& decoder, const AVPacket* packet) {
#if VC_FRAME_PASSES_OPAQUE
    // A null packet, the end-of-stream flush, is sent as it is, with nothing to tag.
    if (packet) {
        // The position rides in the packet's opaque value, which the decoder copies to the
        // frames it makes of it; a reference leaves the caller's packet as it was. One is
        // added so that an unknown position (-1) is the null that untagged frames carry.
        PacketPtr tagged = MakePacket();
        if (!tagged || av_packet_ref(tagged.get(), packet) < 0) {
            return AVERROR(ENOMEM);
        }
        // Worked through: a packet at byte 4096 is tagged 4097 and read back as 4096, while one
        // with pos -1 is tagged 0, the null pointer.
        tagged->opaque = reinterpret_cast<void*>(static_cast<intptr_t>(packet->pos + 1));
        return avcodec_send_packet(&decoder, tagged.get());
    }
#endif
    return avcodec_send_packet(&decoder, packet);
}

int64_t FramePacketPosition(const AVFrame& frame) {
#if VC_FRAME_PASSES_OPAQUE
    // Frames that carry no tag have a null opaque and so come back as 0 - 1 = -1.
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(frame.opaque)) - 1;
#else
    return frame.pkt_pos;
#endif
}

}  // namespace media
