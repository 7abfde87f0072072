/*
 * Checks LimitSamples, which clamps floating-point samples of a frame to the range -1 to 1, sets
 * NaN samples to 0, and returns how many samples it changed. Planar and packed layouts are both
 * covered across every channel, while integer formats are left as they are and counted as 0.
 */
#include "encoder/sample_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "media/ff_ptr.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {

// Allocates buffers for the format, channel count and sample count but leaves their contents
// unset, so each test writes every sample it later checks.
media::FramePtr Frame(AVSampleFormat format, int channels, int samples) {
    media::FramePtr frame = media::MakeFrame();
    frame->format = format;
    frame->nb_samples = samples;
    av_channel_layout_default(&frame->ch_layout, channels);
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    return frame;
}

TEST(SampleGuard, LimitsPlanarFloatAndSilencesNonNumbers) {
    media::FramePtr frame = Frame(AV_SAMPLE_FMT_FLTP, 2, 4);
    auto* left = reinterpret_cast<float*>(frame->extended_data[0]);
    auto* right = reinterpret_cast<float*>(frame->extended_data[1]);
    const float in[4] = {0.5f, 167782.75f, -3.0f, std::numeric_limits<float>::quiet_NaN()};
    for (int i = 0; i < 4; ++i) {
        left[i] = in[i];
        right[i] = -0.25f;
    }
    // Three of the left channel's four values change (167782.75 to 1, -3 to -1, NaN to 0) and none
    // of the right's, so the count is 3.
    EXPECT_EQ(encoder::LimitSamples(frame.get()), 3);
    EXPECT_FLOAT_EQ(left[0], 0.5f);
    EXPECT_FLOAT_EQ(left[1], 1.0f);
    EXPECT_FLOAT_EQ(left[2], -1.0f);
    EXPECT_FLOAT_EQ(left[3], 0.0f);
    EXPECT_FLOAT_EQ(right[3], -0.25f);
}

TEST(SampleGuard, CoversEveryChannelOfPackedDouble) {
    media::FramePtr frame = Frame(AV_SAMPLE_FMT_DBL, 2, 3);
    auto* samples = reinterpret_cast<double*>(frame->extended_data[0]);
    for (int i = 0; i < 6; ++i) {
        samples[i] = 0.1;
    }
    // A packed frame interleaves both channels in plane 0, so index 5 is the second channel's
    // third sample and the only one that changes.
    samples[5] = -1e9;  // the last sample of the second channel
    EXPECT_EQ(encoder::LimitSamples(frame.get()), 1);
    EXPECT_DOUBLE_EQ(samples[5], -1.0);
    EXPECT_DOUBLE_EQ(samples[4], 0.1);
}

TEST(SampleGuard, LeavesIntegerSamplesAlone) {
    media::FramePtr frame = Frame(AV_SAMPLE_FMT_S16, 1, 2);
    auto* samples = reinterpret_cast<int16_t*>(frame->extended_data[0]);
    samples[0] = 32767;
    samples[1] = -32768;
    // Integer samples are already bounded by their type, so even the extremes 32767 and -32768 are
    // left unchanged and counted as 0.
    EXPECT_EQ(encoder::LimitSamples(frame.get()), 0);
    EXPECT_EQ(samples[0], 32767);
    EXPECT_EQ(samples[1], -32768);
}

}  // namespace
