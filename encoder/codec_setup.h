// Encoder parameters: what the options ask for, adjusted to what each encoder accepts, as
// the ffmpeg command line would.
#pragma once

#include <optional>

#include "encoder/options.h"
#include "media/ff_ptr.h"
#include "media/picture_colour.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace encoder {

// The requested pixel format (an error when the encoder refuses it), else the source's
// format when the encoder takes it, else the encoder's closest.
AVPixelFormat ChoosePixelFormat(const AVCodec* codec, AVPixelFormat source,
                                const std::string& requested);

// The requested rate, else the source's; snapped to the encoder's list where it has one.
AVRational ChooseFrameRate(const AVCodec* codec, std::optional<AVRational> requested,
                           AVRational source);

AVSampleFormat ChooseSampleFormat(const AVCodec* codec, AVSampleFormat source);
int ChooseSampleRate(const AVCodec* codec, int wanted);
// Speech codecs (AMR) get the one rate and channel count they take.
// The wanted layout when the encoder takes it, else one with as many channels, else the
// largest it takes that has no more channels, else its first.
void ChooseChannelLayout(const AVCodec* codec, const AVChannelLayout& wanted,
                         AVChannelLayout& chosen);

// The steps a picture size must come in for the encoder: whole chroma samples of the pixel
// format, and the multiples some codecs demand (RealVideo, H.263+).
struct SizeStep {
    int width = 1;
    int height = 1;
};
SizeStep ChooseSizeStep(const AVCodec* codec, AVPixelFormat format);

struct VideoEncoderInput {
    int width = 0;
    int height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVRational sampleAspect{0, 1};
    AVRational timeBase{1, 25};
    AVRational frameRate{25, 1};
    // The colour the stream states; none for an ordinary source, whose stream states nothing.
    std::optional<media::PictureColour> colour;
};

struct AudioEncoderInput {
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    int sampleRate = 0;
    AVChannelLayout layout{};
};

// The options with a ceiling on the bytes of one picture where the muxer cannot store a larger
// packet (RealMedia: 64 kB, which a keyframe of a grainy film at 720x576 passes). The ceiling is
// a rate buffer of that size refilled whole for every picture: FFmpeg's MPEG-family encoders
// then encode a picture that would not fit again with a coarser quantiser, and leave every
// other picture as it was. A buffer or maximum rate the user gave is kept.
EncoderOptions FitPicturesToMuxer(EncoderOptions options, const AVOutputFormat* format,
                                  AVRational frameRate);

// Opens the encoders; throws media::MediaError with the codec's complaint. An audio encoder
// that refuses the asked-for bit rate gets the nearest lower common rate it takes: libvorbis,
// for one, has a ceiling that depends on the channels and the sample rate.
media::CodecContextPtr OpenVideoEncoder(const AVCodec* codec, const EncoderOptions& options,
                                        const VideoEncoderInput& in, bool globalHeader);
media::CodecContextPtr OpenAudioEncoder(const AVCodec* codec, const EncoderOptions& options,
                                        const AudioEncoderInput& in, bool globalHeader);

// A codec tag as -vtag/-atag give it: four characters, or a number.
uint32_t ParseCodecTag(const std::string& text);

}  // namespace encoder
