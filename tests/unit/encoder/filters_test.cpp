// The picture and sound paths to the encoder, fed with frames made here.
#include <gtest/gtest.h>

#include <vector>

#include "encoder/audio_filter.h"
#include "encoder/video_filter.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace {

media::FramePtr Picture(int width, int height, int64_t pts, uint8_t luma) {
    media::FramePtr frame = media::MakeFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    frame->pts = pts;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    for (int y = 0; y < height; ++y) {
        std::fill_n(frame->data[0] + y * frame->linesize[0], width, luma);
    }
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < height / 2; ++y) {
            std::fill_n(frame->data[plane] + y * frame->linesize[plane], width / 2, 128);
        }
    }
    return frame;
}

struct Shown {
    int64_t pts;
    int width, height, luma;
    AVRational sar;
};

// Feeds pictures at the given times (in 1/1000 s) whose luma is their index, and returns
// what reaches the encoder. From picture `larger` on, the source's pictures are larger.
std::vector<Shown> RunPictures(encoder::EncoderOptions& options, const std::vector<int64_t>& times,
                               AVRational sar = {1, 1}, size_t larger = SIZE_MAX) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    EXPECT_NE(codec, nullptr);
    encoder::VideoFilter filter(options, codec, AVRational{25, 1});
    std::vector<Shown> shown;
    const auto out = [&](media::FramePtr frame) {
        shown.push_back({frame->pts, frame->width, frame->height, frame->data[0][0],
                         frame->sample_aspect_ratio});
    };
    for (size_t i = 0; i < times.size(); ++i) {
        const int width = i < larger ? 64 : 80;
        media::FramePtr picture =
            Picture(width, width * 3 / 4, times[i], static_cast<uint8_t>(i * 4));
        picture->sample_aspect_ratio = sar;
        filter.Push(picture.get(), AVRational{1, 1000}, out);
    }
    filter.Push(nullptr, AVRational{1, 1}, out);
    return shown;
}

std::vector<int64_t> Every(int64_t stepMs, int count) {
    std::vector<int64_t> times;
    for (int i = 0; i < count; ++i) {
        times.push_back(i * stepMs);
    }
    return times;
}

TEST(PicturePath, ConstantRateDropsRepeatsAndEndsAfterTheLastPicture) {
    encoder::EncoderOptions options;
    options.frameRate = AVRational{25, 1};

    // 50 pictures a second become 25: every other one, in order, one per slot, even where the
    // source's picture size changes half-way; the encoder keeps the first size.
    std::vector<Shown> halved = RunPictures(options, Every(20, 50), {1, 1}, 25);
    ASSERT_EQ(halved.size(), 25u);
    for (size_t i = 0; i < halved.size(); ++i) {
        EXPECT_EQ(halved[i].pts, static_cast<int64_t>(i));
        EXPECT_EQ(halved[i].width, 64);
    }
    EXPECT_EQ(halved[0].luma, 0);
    EXPECT_EQ(halved[24].luma, 48 * 4);  // picture 48 of 0..49 holds the last slot

    // 20 a second become 25, by showing some pictures twice; nothing is lost at the end.
    std::vector<Shown> filled = RunPictures(options, Every(50, 20));
    ASSERT_EQ(filled.size(), 25u);
    EXPECT_EQ(filled.back().luma, 19 * 4);

    // A gap of a second is filled with the picture before it; a start later than 0 stays.
    std::vector<Shown> gap = RunPictures(options, {400, 440, 1440, 1480});
    ASSERT_EQ(gap.size(), 28u);
    EXPECT_EQ(gap.front().pts, 10);
    EXPECT_EQ(gap[2].luma, 4);
    EXPECT_EQ(gap[25].luma, 4);
    EXPECT_EQ(gap[26].luma, 8);
}

TEST(PicturePath, ScalingKeepsTheShapeAndAnAspectOptionWins) {
    encoder::EncoderOptions options;
    options.size = encoder::VideoSize{32, 48};
    std::vector<Shown> scaled = RunPictures(options, Every(40, 3));
    ASSERT_EQ(scaled.size(), 3u);
    EXPECT_EQ(scaled[0].width, 32);
    EXPECT_EQ(scaled[0].height, 48);
    EXPECT_NEAR(scaled[2].luma, 8, 1);  // a flat picture stays flat
    EXPECT_EQ(av_cmp_q(scaled[0].sar, AVRational{2, 1}), 0);

    options.aspect = AVRational{16, 9};
    std::vector<Shown> widened = RunPictures(options, Every(40, 1));
    ASSERT_EQ(widened.size(), 1u);
    EXPECT_NEAR(av_q2d(widened[0].sar) * 32 / 48, 16.0 / 9, 0.01);
}

struct Heard {
    int64_t pts;
    int samples;
};

TEST(SoundPath, FixedFramesKeepTheirTimesAndSoundBeforeTheStartIsCut) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    ASSERT_NE(codec, nullptr);
    encoder::EncoderOptions options;
    options.sampleRate = 24000;  // from 48000: half as many samples
    encoder::AudioFilter filter(options, codec);
    AVSampleFormat chosen = AV_SAMPLE_FMT_NONE;
    const auto ready = [&](AVSampleFormat format, int rate, const AVChannelLayout&) {
        chosen = format;
        EXPECT_EQ(rate, 24000);
        return 1152;
    };
    std::vector<Heard> heard;
    const auto out = [&](media::FramePtr frame) {
        heard.push_back({frame->pts, frame->nb_samples});
    };
    // Ten frames of 4800 samples from -0.1 s, then a second of silence in the times, then ten
    // more in another sample format: the frames stay whole across the change.
    for (int i = 0; i < 20; ++i) {
        media::FramePtr frame = media::MakeFrame();
        const AVSampleFormat format = i < 10 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
        frame->format = format;
        frame->sample_rate = 48000;
        frame->nb_samples = 4800;
        av_channel_layout_default(&frame->ch_layout, 2);
        ASSERT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
        av_samples_set_silence(frame->extended_data, 0, 4800, 2, format);
        frame->pts = (i < 10 ? i * 4800 - 4800 : i * 4800 + 48000 - 4800);
        filter.Push(frame.get(), AVRational{1, 48000}, ready, out);
    }
    filter.Push(nullptr, AVRational{1, 1}, ready, out);

    EXPECT_EQ(chosen, AV_SAMPLE_FMT_S16);
    ASSERT_GT(heard.size(), 2u);
    int64_t total = 0;
    for (size_t i = 0; i + 1 < heard.size(); ++i) {
        EXPECT_EQ(heard[i].samples, 1152) << "frame " << i;
        total += heard[i].samples;
    }
    total += heard.back().samples;
    // 19 of the 20 frames are after the start: 19 * 2400 samples at 24000 a second.
    EXPECT_NEAR(total, 19 * 2400, 64);
    EXPECT_EQ(heard.front().pts, 0);
    // Before the gap the times follow on; after it they jump by the second left out.
    EXPECT_EQ(heard[1].pts, 1152);
    const Heard& late = heard[30];
    EXPECT_NEAR(late.pts, 30 * 1152 + 24000, 64);
}

}  // namespace
