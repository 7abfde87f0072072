/*
 * Tests media::BlendSubtitle, which paints a palette-indexed bitmap subtitle onto a planar 4:2:0
 * frame and returns false for formats it cannot draw into. GreyFrame builds a uniform frame
 * through FFmpeg's buffer allocator, and Bitmap wraps one AVSubtitleRect together with the pixel
 * indices and palette it points to. LumaAt reads back single luma samples. The cases cover
 * placement, clipping at every edge, alpha mixing and the refusal of an RGB frame.
 */
#include "media/subtitle_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "media/ff_ptr.h"

namespace {

// A grey 4:2:0 picture.
media::FramePtr GreyFrame(int width, int height, AVPixelFormat format = AV_PIX_FMT_YUV420P) {
    media::FramePtr frame = media::MakeFrame();
    frame->width = width;
    frame->height = height;
    frame->format = format;
    // av_frame_get_buffer needs width, height and format set first; align 0 lets FFmpeg choose the
    // alignment, so linesize may exceed the width.
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    // The data check stops at planes the format lacks. Chroma planes have half the rows, rounded
    // up for odd heights.
    for (int plane = 0; plane < 3 && frame->data[plane]; ++plane) {
        const int rows = plane == 0 ? height : (height + 1) / 2;
        for (int y = 0; y < rows; ++y) {
            // Filling the whole linesize, padding included, gives luma 100 and neutral chroma 128.
            std::fill_n(frame->data[plane] + y * frame->linesize[plane], frame->linesize[plane],
                        plane == 0 ? 100 : 128);
        }
    }
    return frame;
}

// One rectangle, palette index 1 opaque white, index 0 transparent; a vertical stripe
// pattern so that the index lookup is exercised.
struct Bitmap {
    std::vector<uint8_t> pixels;
    uint32_t palette[4] = {0x00000000, 0xffffffff, 0x80ff0000, 0};
    AVSubtitleRect rect{};
    // These pointers refer to members of the same object, so a copy of a Bitmap would still point
    // into the original.
    AVSubtitleRect* rects[1] = {&rect};
    AVSubtitle subtitle{};

    // Every index starts at 1, then the first index of each row is set to 0.
    Bitmap(int x, int y, int w, int h) : pixels(w * h, 1) {
        for (int row = 0; row < h; ++row) {
            pixels[row * w] = 0;  // left column transparent
        }
        rect.type = SUBTITLE_BITMAP;
        rect.x = x;
        rect.y = y;
        rect.w = w;
        rect.h = h;
        rect.nb_colors = 4;
        rect.data[0] = pixels.data();
        rect.linesize[0] = w;
        // The palette goes through the second data pointer, as FFmpeg bitmap subtitle rectangles
        // carry it.
        rect.data[1] = reinterpret_cast<uint8_t*>(palette);
        subtitle.num_rects = 1;
        subtitle.rects = rects;
    }
};

uint8_t LumaAt(const AVFrame* f, int x, int y) {
    // Indexes by linesize rather than width because rows may be padded.
    return f->data[0][y * f->linesize[0] + x];
}

TEST(SubtitleBlend, DrawsOpaquePixelsOnlyInsideTheRectangle) {
    media::FramePtr frame = GreyFrame(64, 48);
    // The 8x4 rectangle at (10,20) covers columns 10 to 17 and rows 20 to 23, and column 10 is its
    // transparent one.
    Bitmap bitmap(10, 20, 8, 4);
    ASSERT_TRUE(media::BlendSubtitle(frame.get(), bitmap.subtitle));
    EXPECT_EQ(LumaAt(frame.get(), 11, 20), 235);  // white in limited range
    EXPECT_EQ(LumaAt(frame.get(), 17, 23), 235);
    EXPECT_EQ(LumaAt(frame.get(), 10, 21), 100);  // transparent column
    EXPECT_EQ(LumaAt(frame.get(), 18, 20), 100);  // right of the rectangle
    EXPECT_EQ(LumaAt(frame.get(), 11, 24), 100);  // below it
    EXPECT_EQ(LumaAt(frame.get(), 11, 19), 100);  // above it
}

TEST(SubtitleBlend, ClipsRectanglesThatLeaveThePicture) {
    media::FramePtr frame = GreyFrame(32, 32);
    // From (28,30) a 16x16 bitmap would reach 44; only columns 28 to 31 and rows 30 and 31 fit,
    // and (31,31) is bitmap column 3, which is opaque.
    Bitmap overRight(28, 30, 16, 16);
    ASSERT_TRUE(media::BlendSubtitle(frame.get(), overRight.subtitle));
    EXPECT_EQ(LumaAt(frame.get(), 31, 31), 235);
    // At (-5,-5) only columns and rows 0 to 2 are visible. Picture column 0 is bitmap column 5, so
    // it is opaque even though the bitmap's own first column is transparent.
    Bitmap negative(-5, -5, 8, 8);
    ASSERT_TRUE(media::BlendSubtitle(frame.get(), negative.subtitle));
    EXPECT_EQ(LumaAt(frame.get(), 0, 0), 235);
    EXPECT_EQ(LumaAt(frame.get(), 3, 3), 100);  // outside the 8x8 that starts at -5
    Bitmap far(100, 100, 4, 4);
    // A rectangle wholly outside the picture still returns true: having nothing to draw is not a
    // failure.
    EXPECT_TRUE(media::BlendSubtitle(frame.get(), far.subtitle));
}

TEST(SubtitleBlend, MixesHalfTransparentColours) {
    media::FramePtr frame = GreyFrame(16, 16);
    Bitmap bitmap(0, 0, 4, 4);
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), 2);  // red at alpha 0x80
    ASSERT_TRUE(media::BlendSubtitle(frame.get(), bitmap.subtitle));
    const int y = LumaAt(frame.get(), 1, 1);
    // Red's luma is 82; half of it over 100 lands between the two.
    EXPECT_GT(y, 82);
    EXPECT_LT(y, 100);
    // data[2] is the V plane. Its sample 0 covers pixels (0,0) to (1,1), all of them under the red
    // rectangle.
    const int v = frame->data[2][0];
    EXPECT_GT(v, 128);  // towards red's V of 240
    EXPECT_LT(v, 240);
}

TEST(SubtitleBlend, RefusesPicturesItCannotDrawInto) {
    media::FramePtr frame = media::MakeFrame();
    frame->width = 16;
    frame->height = 16;
    frame->format = AV_PIX_FMT_RGB24;
    ASSERT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    Bitmap bitmap(0, 0, 4, 4);
    // A packed RGB frame is refused, so the caller can tell that nothing was drawn.
    EXPECT_FALSE(media::BlendSubtitle(frame.get(), bitmap.subtitle));
}

}  // namespace
