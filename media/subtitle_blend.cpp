/*
 * Draws palette-indexed subtitle bitmaps into planar 8-bit YUV pictures in place. BlendSubtitle
 * checks the frame's format once with Drawable and hands each rectangle to BlendRect. BlendRect
 * converts the rectangle's palette to Y'CbCr with alpha and clips the rectangle to the picture. It
 * blends every covered luma sample, then every chroma sample whose first covered picture sample
 * lies inside the clipped area, using that sample's bitmap colour. Making the frame writable is
 * left to the caller.
 */
#include "media/subtitle_blend.h"

#include <algorithm>
#include <array>
#include <cstdint>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

// Limited-range Y'CbCr with the palette's alpha, 0..255.
struct YuvaColour {
    int y, u, v, a;
};

// Palette entries are 0xAARRGGBB; the picture is limited-range BT.601.
YuvaColour ToYuva(uint32_t argb) {
    const int a = (argb >> 24) & 0xff;
    const int r = (argb >> 16) & 0xff;
    const int g = (argb >> 8) & 0xff;
    const int b = argb & 0xff;
    // Integer BT.601 weights in 1/256ths. Example: white (255,255,255) gives y =
    // ((220*255+128)>>8)+16 = 235 and u = v = 128.
    const int y = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
    const int u = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
    const int v = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
    return {y, u, v, a};
}

// Weighted average rounded to the nearest value; alpha 255 gives over, 0 gives under. Example:
// under 16, over 235, alpha 128 gives (2032+30080+127)/255 = 126.
inline uint8_t Mix(uint8_t under, int over, int alpha) {
    return static_cast<uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
}

// Accepts only planar formats whose first three components are 8 bits deep and lie on planes 0, 1
// and 2, such as yuv420p. RGB, paletted, bitstream and hardware formats are refused, as are
// formats with shared chroma planes such as nv12.
bool Drawable(const AVPixFmtDescriptor* desc) {
    if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL |
                                 AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL))) {
        return false;
    }
    if (!(desc->flags & AV_PIX_FMT_FLAG_PLANAR) || desc->nb_components < 3) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        if (desc->comp[c].depth != 8 || desc->comp[c].plane != c) {
            return false;
        }
    }
    return true;
}

void BlendRect(AVFrame* frame, const AVPixFmtDescriptor* desc, const AVSubtitleRect& rect) {
    if (rect.type != SUBTITLE_BITMAP || !rect.data[0] || !rect.data[1] || rect.w <= 0 ||
        rect.h <= 0) {
        return;
    }
    // Zero-initialised, so indices beyond nb_colors read as alpha 0 and are skipped.
    std::array<YuvaColour, 256> colours{};
    const auto* palette = reinterpret_cast<const uint32_t*>(rect.data[1]);
    const int paletteSize = std::clamp(rect.nb_colors, 0, 256);
    for (int i = 0; i < paletteSize; ++i) {
        colours[i] = ToYuva(palette[i]);
    }
    // Example: a rectangle at x = -10, 50 wide, on a 40-wide picture clips to x0 = 0 and x1 = 40.
    const int x0 = std::max(rect.x, 0);
    const int y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.w, frame->width);
    const int y1 = std::min(rect.y + rect.h, frame->height);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    auto indexAt = [&](int x, int y) {
        // Maps picture coordinates back into the bitmap. This is valid because the clipped range
        // lies inside the rectangle.
        return rect.data[0][(y - rect.y) * rect.linesize[0] + (x - rect.x)];
    };
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
        for (int x = x0; x < x1; ++x) {
            const YuvaColour& c = colours[indexAt(x, y)];
            if (c.a) {
                row[x] = Mix(row[x], c.y, c.a);
            }
        }
    }
    // Chroma samples take the colour of the first picture sample they cover.
    const int sx = desc->log2_chroma_w;
    const int sy = desc->log2_chroma_h;
    // Rounding up skips a chroma sample whose first covered sample is left of x0. Example in 4:2:0
    // with x0 = 3 and x1 = 8: cx0 = 2 and cx1 = 4, so chroma samples 2 and 3 (picture columns
    // 4..7) are drawn.
    const int cx0 = (x0 + (1 << sx) - 1) >> sx;
    const int cy0 = (y0 + (1 << sy) - 1) >> sy;
    const int cx1 = (x1 + (1 << sx) - 1) >> sx;
    const int cy1 = (y1 + (1 << sy) - 1) >> sy;
    for (int cy = cy0; cy < cy1; ++cy) {
        uint8_t* rowU = frame->data[1] + static_cast<ptrdiff_t>(cy) * frame->linesize[1];
        uint8_t* rowV = frame->data[2] + static_cast<ptrdiff_t>(cy) * frame->linesize[2];
        const int y = std::min(cy << sy, y1 - 1);
        for (int cx = cx0; cx < cx1; ++cx) {
            const int x = std::min(cx << sx, x1 - 1);
            const YuvaColour& c = colours[indexAt(x, y)];
            if (c.a) {
                rowU[cx] = Mix(rowU[cx], c.u, c.a);
                rowV[cx] = Mix(rowV[cx], c.v, c.a);
            }
        }
    }
}

}  // namespace

// Returns false without drawing when the format is refused. Null rectangles are skipped, and true
// is returned even if the subtitle has no rectangles.
bool BlendSubtitle(AVFrame* frame, const AVSubtitle& subtitle) {
    const auto* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    if (!Drawable(desc)) {
        return false;
    }
    for (unsigned i = 0; i < subtitle.num_rects; ++i) {
        if (subtitle.rects[i]) {
            BlendRect(frame, desc, *subtitle.rects[i]);
        }
    }
    return true;
}

}  // namespace media
