// The one place that knows which FFmpeg release we are built against.
//
// Fields and calls that FFmpeg 6.0 to 7.1 deprecated or removed are read and written only
// through these functions, so that the rest of the code builds unchanged from FFmpeg 5.1 on.
#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace media {

// The bytes an AVIOContext hands its write callback: const from lavf 61 (FFmpeg 7.0) on.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WrittenBytes = const uint8_t*;
#else
using WrittenBytes = uint8_t*;
#endif

// How long the frame lasts, in its stream's time base; 0 or less when unknown.
int64_t FrameDuration(const AVFrame& frame);

bool FrameIsKey(const AVFrame& frame);

bool FrameIsInterlaced(const AVFrame& frame);
bool FrameTopFieldFirst(const AVFrame& frame);
void MarkFrameInterlaced(AVFrame& frame, bool topFieldFirst);

// Side data of a whole stream (for instance its display matrix), or null.
const uint8_t* StreamSideData(const AVStream& stream, AVPacketSideDataType type);

// Gives a stream side data of this type (a copy of size bytes); throws MediaError when out of
// memory.
void AddStreamSideData(AVStream& stream, AVPacketSideDataType type, const void* data, size_t size);

// What an encoder takes; null when it takes anything. The lists end as FFmpeg ends them
// (AV_PIX_FMT_NONE, AV_SAMPLE_FMT_NONE, a zero rate, a layout of no channels).
const AVPixelFormat* EncoderPixelFormats(const AVCodec& codec);
const AVRational* EncoderFrameRates(const AVCodec& codec);
const AVSampleFormat* EncoderSampleFormats(const AVCodec& codec);
const int* EncoderSampleRates(const AVCodec& codec);
const AVChannelLayout* EncoderChannelLayouts(const AVCodec& codec);

// Byte positions of the packets behind decoded frames: call KeepPacketPositions on a decoder
// before opening it, send packets through SendPacketWithPosition, and read a frame's with
// FramePacketPosition (-1 when unknown).
void KeepPacketPositions(AVCodecContext& decoder);
int SendPacketWithPosition(AVCodecContext& decoder, const AVPacket* packet);
int64_t FramePacketPosition(const AVFrame& frame);

}  // namespace media
