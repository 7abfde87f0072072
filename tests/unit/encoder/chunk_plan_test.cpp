#include "encoder/chunk_plan.h"

#include <gtest/gtest.h>

namespace encoder {
namespace {

int InstancesFor(const char* codec, const EncoderOptions& options, int cores) {
    return ChunkInstanceCount(avcodec_find_encoder_by_name(codec), options, cores);
}

TEST(ChunkPlan, OnlySingleThreadedCodecsWithoutDelayAreSplit) {
    const EncoderOptions plain;
    for (const char* codec : {"wmv1", "wmv2", "flv", "rv10", "rv20", "msmpeg4v2", "h263"}) {
        EXPECT_EQ(InstancesFor(codec, plain, 2), 2) << codec;
    }
    // MPEG-4 v3 loses quality at chunk keyframes: chunked only when asked.
    EXPECT_EQ(InstancesFor("msmpeg4", plain, 2), 1);
    // Their own threads (slices, frames) or a picture delay: left as they are.
    for (const char* codec : {"h263p", "mpeg4", "mpeg1video", "mpeg2video", "libx264"}) {
        EXPECT_EQ(InstancesFor(codec, plain, 2), 1) << codec;
    }
    EXPECT_EQ(InstancesFor("wmv2", plain, 32), kMaxChunkInstances);
    EncoderOptions limited;
    limited.threads = 3;
    EXPECT_EQ(InstancesFor("wmv2", limited, 16), 3);
    // A share of the cores (jobs side by side), never more than the machine has.
    EncoderOptions shared;
    shared.cores = 1;
    EXPECT_EQ(InstancesFor("wmv2", shared, UsableCores(shared, 16)), 1);
    shared.cores = 8;
    EXPECT_EQ(InstancesFor("wmv2", shared, UsableCores(shared, 2)), 2);
    EncoderOptions asked;
    asked.chunkInstances = 1;  // -chunks off
    EXPECT_EQ(InstancesFor("wmv2", asked, 16), 1);
    asked.chunkInstances = 4;
    EXPECT_EQ(InstancesFor("flv", asked, 2), 4);
    EXPECT_EQ(InstancesFor("msmpeg4", asked, 2), 4);
    EXPECT_EQ(InstancesFor("mpeg4", asked, 2), 1);
}

TEST(ChunkPlan, ChunksAreWholeGopsOfAboutTwoSecondsOrLessForLargePictures) {
    media::CodecContextPtr ctx(avcodec_alloc_context3(nullptr));
    ctx->framerate = AVRational{25, 1};
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->width = 320;
    ctx->height = 240;
    ctx->gop_size = 12;
    EXPECT_EQ(FramesPerChunk(ctx.get()), 48);
    ctx->gop_size = 250;  // ten seconds: one GOP per chunk
    EXPECT_EQ(FramesPerChunk(ctx.get()), 250);
    ctx->gop_size = 300;  // longer than a chunk may be
    EXPECT_EQ(FramesPerChunk(ctx.get()), 0);
    // 1.4 MB pictures: one GOP per chunk, and no chunks for a GOP of 100 such pictures.
    ctx->framerate = AVRational{25, 1};
    ctx->width = 1280;
    ctx->height = 720;
    ctx->gop_size = 12;
    EXPECT_EQ(FramesPerChunk(ctx.get()), 12);
    ctx->gop_size = 100;
    EXPECT_EQ(FramesPerChunk(ctx.get()), 0);
}

TEST(ChunkPlan, TheDefaultChunksOnlyOutputsWithAFewChunksPerInstance) {
    const AVRational pal{25, 1};
    // Two instances, chunks of 48 pictures: at least 288 pictures (11.52 s) are needed.
    EXPECT_FALSE(ChunkingPays(2, 48, pal, 11'000'000));
    EXPECT_TRUE(ChunkingPays(2, 48, pal, 11'520'000));
    EXPECT_FALSE(ChunkingPays(8, 12, pal, 11'000'000));
    EXPECT_TRUE(ChunkingPays(2, 12, pal, 3'000'000));
    EXPECT_TRUE(ChunkingPays(2, 48, pal, 0));  // length unknown
}

// Instances take half the cores from the decoder, but not where the output is a small copy
// of a large source: there decoding is the stage to spread.
TEST(ChunkPlan, DecodingKeepsTheCoresWhereTheOutputIsSmall) {
    const int64_t hd = 1280 * 720;
    EXPECT_EQ(DecoderThreadCount(1, hd, hd, 4), 4);
    EXPECT_EQ(DecoderThreadCount(2, hd, hd, 2), 1);
    EXPECT_EQ(DecoderThreadCount(4, hd, 960 * 540, 4), 2);
    EXPECT_EQ(DecoderThreadCount(2, hd, 640 * 480, 2), 2);
    EXPECT_EQ(DecoderThreadCount(2, hd, 320 * 240, 2), 2);
    EXPECT_EQ(DecoderThreadCount(2, 0, 320 * 240, 2), 1);  // unknown source size
}

}  // namespace
}  // namespace encoder
