/*
 * Checks how the codec setup helpers fit requested sound and picture parameters to real libavcodec
 * encoders. Sample rates, channel layouts and frame rates snap to values the encoder takes, pixel
 * formats are replaced or refused, size steps combine chroma subsampling with codec rules, and
 * codec tags are read from text. Each case looks up its encoder by name through a helper that
 * throws when the library lacks it, so the failure names the encoder. The expected values are tied
 * to the encoders named in each case.
 */
#include "encoder/codec_setup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// The functions under test take a codec they may read without a check. A library
// built without one of these encoders must fail the test with the codec's name
// (GoogleTest reports the exception), never hand them a null pointer.
const AVCodec* Encoder(const char* name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        throw std::runtime_error(std::string("no encoder named ") + name + " in libavcodec");
    return codec;
}

// Builds the library's default layout for the wanted channel count, lets ChooseChannelLayout fill
// chosen, and returns only its channel count; the uninit releases whatever the chosen layout holds
// before it goes out of scope.
int ChosenChannels(const char* codec, int wanted) {
    AVChannelLayout want{};
    av_channel_layout_default(&want, wanted);
    AVChannelLayout chosen{};
    encoder::ChooseChannelLayout(Encoder(codec), want, chosen);
    const int count = chosen.nb_channels;
    av_channel_layout_uninit(&chosen);
    return count;
}

TEST(CodecSetup, SampleRatesSnapToWhatTheEncoderTakes) {
    EXPECT_EQ(encoder::ChooseSampleRate(Encoder("real_144"), 44100), 8000);
    // An unlisted rate is expected to move to one the encoder lists: 11025 goes up to 16000 for
    // mp2 and 22050 to 32000 for ac3. A listed rate such as 44100 for ac3 stays, and pcm_s16le,
    // which lists no rates, keeps any rate, even 12345.
    EXPECT_EQ(encoder::ChooseSampleRate(Encoder("mp2"), 11025), 16000);
    EXPECT_EQ(encoder::ChooseSampleRate(Encoder("ac3"), 44100), 44100);
    EXPECT_EQ(encoder::ChooseSampleRate(Encoder("ac3"), 22050), 32000);
    EXPECT_EQ(encoder::ChooseSampleRate(Encoder("pcm_s16le"), 12345), 12345);
    // The AMR wrapper lists no rates but takes only 8 kHz.
    EXPECT_EQ(encoder::ChooseSampleRate(Encoder("libopencore_amrnb"), 44100), 8000);
}

TEST(CodecSetup, ChannelLayoutsFitTheEncoder) {
    EXPECT_EQ(ChosenChannels("real_144", 2), 1);
    // mp2 is expected to cut six channels to two but keep mono as mono, while ac3 keeps six and
    // pcm_s16le takes an odd count such as three.
    EXPECT_EQ(ChosenChannels("mp2", 6), 2);
    EXPECT_EQ(ChosenChannels("mp2", 1), 1);
    EXPECT_EQ(ChosenChannels("ac3", 6), 6);
    EXPECT_EQ(ChosenChannels("pcm_s16le", 3), 3);
    EXPECT_EQ(ChosenChannels("libopencore_amrnb", 2), 1);
}

TEST(CodecSetup, FrameRatesSnapForMpegVideo) {
    const AVRational odd{24, 1};
    const AVRational mpeg2 = encoder::ChooseFrameRate(Encoder("mpeg2video"), odd, AVRational{});
    // Rationals are compared by value with av_cmp_q rather than field by field, so an equal rate
    // in another form still passes.
    EXPECT_EQ(av_cmp_q(mpeg2, AVRational{24, 1}), 0);
    const AVRational snapped =
        encoder::ChooseFrameRate(Encoder("mpeg2video"), AVRational{26, 1}, AVRational{});
    // 26 is not taken by mpeg2video and is expected to snap to 25, while 24 above is kept.
    EXPECT_EQ(av_cmp_q(snapped, AVRational{25, 1}), 0);
    // Without a request the source's rate stands; an unknown one becomes 25.
    EXPECT_EQ(
        av_cmp_q(encoder::ChooseFrameRate(Encoder("mpeg4"), std::nullopt, AVRational{30000, 1001}),
                 AVRational{30000, 1001}),
        0);
    EXPECT_EQ(av_cmp_q(encoder::ChooseFrameRate(Encoder("mpeg4"), std::nullopt, AVRational{0, 0}),
                       AVRational{25, 1}),
              0);
}

TEST(CodecSetup, PixelFormats) {
    // wmv2 is expected to turn 4:2:2 into 4:2:0, and libx264 to keep 4:2:2 unless a format is
    // named on the command line.
    EXPECT_EQ(encoder::ChoosePixelFormat(Encoder("wmv2"), AV_PIX_FMT_YUV422P, ""),
              AV_PIX_FMT_YUV420P);
    EXPECT_EQ(encoder::ChoosePixelFormat(Encoder("libx264"), AV_PIX_FMT_YUV422P, ""),
              AV_PIX_FMT_YUV422P);
    EXPECT_EQ(encoder::ChoosePixelFormat(Encoder("libx264"), AV_PIX_FMT_YUV422P, "yuv420p"),
              AV_PIX_FMT_YUV420P);
    // Looked up outside EXPECT_THROW, which would take a missing codec for the refusal.
    const AVCodec* wmv2 = Encoder("wmv2");
    // A named format the encoder cannot take is an error rather than a silent replacement.
    EXPECT_THROW(encoder::ChoosePixelFormat(wmv2, AV_PIX_FMT_YUV420P, "rgb24"), std::exception);
}

TEST(CodecSetup, SizeStepsJoinChromaAndCodecRules) {
    auto step = [](const char* codec, AVPixelFormat format) {
        const encoder::SizeStep s = encoder::ChooseSizeStep(Encoder(codec), format);
        return std::make_pair(s.width, s.height);
    };
    // For libx264 the step follows the chroma subsampling: 4:2:0 halves both axes, giving 2x2,
    // 4:2:2 halves only the width, giving 2x1, and 4:4:4 halves neither. rv20 and h263p expect 4x4
    // and rv10 expects 16x16 for the same 4:2:0 input, so there the codec rule outweighs the
    // chroma one.
    EXPECT_EQ(step("libx264", AV_PIX_FMT_YUV420P), std::make_pair(2, 2));
    EXPECT_EQ(step("libx264", AV_PIX_FMT_YUV422P), std::make_pair(2, 1));
    EXPECT_EQ(step("libx264", AV_PIX_FMT_YUV444P), std::make_pair(1, 1));
    EXPECT_EQ(step("rv20", AV_PIX_FMT_YUV420P), std::make_pair(4, 4));
    EXPECT_EQ(step("h263p", AV_PIX_FMT_YUV420P), std::make_pair(4, 4));
    EXPECT_EQ(step("rv10", AV_PIX_FMT_YUV420P), std::make_pair(16, 16));
}

TEST(CodecSetup, CodecTags) {
    // Text of up to four characters becomes a tag via MKTAG, padded with spaces as "XV" shows,
    // while numbers are read as values, so "0x55" (hex) and "85" (decimal) both give 85.
    EXPECT_EQ(encoder::ParseCodecTag("DIVX"), MKTAG('D', 'I', 'V', 'X'));
    EXPECT_EQ(encoder::ParseCodecTag("mp4v"), MKTAG('m', 'p', '4', 'v'));
    EXPECT_EQ(encoder::ParseCodecTag("0x55"), 0x55u);
    EXPECT_EQ(encoder::ParseCodecTag("85"), 85u);
    EXPECT_EQ(encoder::ParseCodecTag("XV"), MKTAG('X', 'V', ' ', ' '));
}

}  // namespace
