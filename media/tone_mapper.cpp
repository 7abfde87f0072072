/*
 * Converts HDR pictures (PQ or HLG, planar little-endian YUV up to 16 bits) into 8-bit
 * limited-range BT.709 4:4:4 pictures. Build runs on the first picture, and again whenever the
 * pixel format changes. It calls AddPictureColour, then derives from colour_ lookup tables for
 * code values to Y'CbCr, signal to screen nits, a luminance-driven gain realising RollOff, the
 * source-to-BT.709 primaries matrix and the BT.1886 encoding. It also sets peak_, which Map reads.
 * Map upsamples chroma to each pixel, turns the pixel into light, scales all three channels by one
 * factor so the hue is kept, converts the primaries and re-encodes the result as BT.709 Y'CbCr.
 */
#include "media/tone_mapper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "media/av_error.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

using Matrix = std::array<double, 9>;

// SMPTE ST 2084.
constexpr double kM1 = 2610.0 / 16384.0;
constexpr double kM2 = 2523.0 / 4096.0 * 128.0;
constexpr double kC1 = 3424.0 / 4096.0;
constexpr double kC2 = 2413.0 / 4096.0 * 32.0;
constexpr double kC3 = 2392.0 / 4096.0 * 32.0;
// The top of the PQ scale, in nits.
constexpr double kPqCeiling = 10000.0;

double PqToNits(double signal) {
    const double p = std::pow(std::clamp(signal, 0.0, 1.0), 1.0 / kM2);
    return kPqCeiling * std::pow(std::max(p - kC1, 0.0) / (kC2 - kC3 * p), 1.0 / kM1);
}

// The inverse of PqToNits. Light above 10000 nits is clamped to signal 1.
double NitsToPq(double nits) {
    const double y = std::pow(std::clamp(nits / kPqCeiling, 0.0, 1.0), kM1);
    return std::pow((kC1 + kC2 * y) / (1.0 + kC3 * y), kM2);
}

// ARIB STD-B67 / BT.2100 HLG: the scene's light (0..1) from the signal.
double HlgToScene(double signal) {
    // The two branches meet at signal 0.5, both giving 1/12; signal 1 gives 1.0.
    constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
    signal = std::clamp(signal, 0.0, 1.0);
    if (signal <= 0.5) {
        return signal * signal / 3.0;
    }
    return (std::exp((signal - c) / a) + b) / 12.0;
}

constexpr double kHlgScreenNits = 1000.0;
// HLG is shown as if on a 1000-nit screen, with the gamma applied to each channel's scene light.
constexpr double kHlgSystemGamma = 1.2;

// Table sizes: the signals, the light relative to the peak and the square root of the ordinary
// picture's light.
constexpr int kSignalSteps = 4096;
constexpr int kGainSteps = 4096;
// 4096 entries each. Map rounds to the nearest entry.
constexpr int kEncodeSteps = 4096;

struct Chromaticities {
    double rx, ry, gx, gy, bx, by, wx, wy;
};

// x,y of the red, green and blue primaries and the white point. SMPTE 431 alone has a different
// white.
Chromaticities ChromaticitiesOf(AVColorPrimaries primaries) {
    switch (primaries) {
        case AVCOL_PRI_BT709:
            return {0.640, 0.330, 0.300, 0.600, 0.150, 0.060, 0.3127, 0.3290};
        case AVCOL_PRI_SMPTE432:
            return {0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.3127, 0.3290};
        case AVCOL_PRI_SMPTE431:
            return {0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.314, 0.351};
        default:  // HDR without a statement is BT.2020
            return {0.708, 0.292, 0.170, 0.797, 0.131, 0.046, 0.3127, 0.3290};
    }
}

// Row-major 3x3 product.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) {
                m[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
            }
        }
    }
    return m;
}

// The adjugate divided by the determinant.
Matrix Inverse(const Matrix& m) {
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7],
                 i = m[8];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    return {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
            (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
            (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
}

// Linear RGB of these primaries to CIE XYZ.
Matrix RgbToXyz(const Chromaticities& p) {
    // Each column holds one primary's XYZ at Y = 1. The columns are then scaled by s, the solution
    // of xyz·s = white, so that RGB (1,1,1) lands on the white point at Y = 1.
    const Matrix xyz{p.rx / p.ry,
                     p.gx / p.gy,
                     p.bx / p.by,
                     1.0,
                     1.0,
                     1.0,
                     (1 - p.rx - p.ry) / p.ry,
                     (1 - p.gx - p.gy) / p.gy,
                     (1 - p.bx - p.by) / p.by};
    const Matrix inverse = Inverse(xyz);
    const double white[3] = {p.wx / p.wy, 1.0, (1 - p.wx - p.wy) / p.wy};
    double s[3];
    for (int r = 0; r < 3; ++r) {
        s[r] = inverse[r * 3] * white[0] + inverse[r * 3 + 1] * white[1] +
               inverse[r * 3 + 2] * white[2];
    }
    Matrix m = xyz;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[r * 3 + c] *= s[c];
        }
    }
    return m;
}

// Kr and Kb of a YCbCr matrix; HDR without a statement is BT.2020's.
std::pair<double, double> LumaWeights(AVColorSpace matrix) {
    // The default covers BT.2020 and every unstated matrix.
    switch (matrix) {
        case AVCOL_SPC_BT709:
            return {0.2126, 0.0722};
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            return {0.299, 0.114};
        default:
            return {0.2627, 0.0593};
    }
}

// Accepts planar, integer, little-endian formats whose first three components each start their own
// plane, with 2-byte samples when luma is deeper than 8 bits. Example: yuv420p10le passes;
// semi-planar p010 fails.
bool PlanarYuv(const AVPixFmtDescriptor* desc) {
    if (!desc || desc->nb_components < 3 ||
        (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE |
                        AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_FLOAT)) ||
        !(desc->flags & AV_PIX_FMT_FLAG_PLANAR)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const AVComponentDescriptor& comp = desc->comp[i];
        if (comp.plane != i || comp.shift != 0 || comp.offset != 0 || comp.depth > 16 ||
            comp.step != (desc->comp[0].depth > 8 ? 2 : 1)) {
            return false;
        }
    }
    return true;
}

template <typename T>
int Sample(const uint8_t* row, int x) {
    return reinterpret_cast<const T*>(row)[x];
}

// Rounds to the nearest index and clamps it to 0..last.
inline int Index(float value, float scale, int last) {
    const int i = static_cast<int>(value * scale + 0.5f);
    return i < 0 ? 0 : i > last ? last : i;
}

}  // namespace

// Works in PQ signal normalised to the source peak. Below the knee the light passes unchanged.
// Above it, a cubic Hermite curve leaves the knee with slope 1 and reaches maxLum, flat, at the
// source peak. Example: maxLum 0.6 puts the knee at 0.4. Without a source brighter than the
// target, the light is only clipped.
double RollOff(double nits, double sourcePeak, double targetPeak) {
    if (sourcePeak <= targetPeak) {
        return std::min(nits, targetPeak);
    }
    const double sourceTop = NitsToPq(sourcePeak);
    const double e = std::min(NitsToPq(nits) / sourceTop, 1.0);
    const double maxLum = NitsToPq(targetPeak) / sourceTop;
    const double knee = std::max(0.0, 1.5 * maxLum - 0.5);
    double out = e;
    if (e > knee) {
        const double t = (e - knee) / (1.0 - knee);
        const double t2 = t * t, t3 = t2 * t;
        out = (2 * t3 - 3 * t2 + 1) * knee + (t3 - 2 * t2 + t) * (1 - knee) +
              (-2 * t3 + 3 * t2) * maxLum;
    }
    return PqToNits(out * sourceTop);
}

struct ToneMapper::Tables {
    int depth = 10;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    int chromaShiftW = 1, chromaShiftH = 1;
    std::vector<float> luma, chroma;  // code value to Y' (0..1) and C' (-0.5..0.5)
    // Coefficients of R' = Y' + crToR·Cr, G' = Y' + cbToG·Cb + crToG·Cr and B' = Y' + cbToB·Cb.
    float crToR = 0, cbToG = 0, crToG = 0, cbToB = 0;
    std::vector<float> light;  // signal to nits on the screen
    std::vector<float> gain;   // the largest colour's nits (relative to the peak) to a factor
    float gainScale = 0;       // nits to the gain table's index
    float beyondPeak = 0;      // the factor times the nits above the peak
    float weights[3] = {};     // the luminance of the source's primaries
    float gamut[9] = {};
    // True only for BT.709 primaries, which lets Map skip the matrix.
    bool sameGamut = false;
    std::vector<float> encode;  // square root of the light to V'
};

ToneMapper::ToneMapper(const PictureColour& source) : colour_(source) {}
ToneMapper::~ToneMapper() = default;

void ToneMapper::Build(const AVFrame& first) {
    AddPictureColour(colour_, first);
    const auto format = static_cast<AVPixelFormat>(first.format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    // Map cannot read packed, semi-planar, big-endian or float formats, so these throw.
    if (!PlanarYuv(desc)) {
        const char* name = av_get_pix_fmt_name(format);
        throw MediaError(std::string("HDR pictures in the ") + (name ? name : "unknown") +
                         " format cannot be made ordinary");
    }
    auto t = std::make_unique<Tables>();
    t->format = format;
    t->depth = desc->comp[0].depth;
    t->chromaShiftW = desc->log2_chroma_w;
    t->chromaShiftH = desc->log2_chroma_h;

    // Code values to Y'CbCr.
    const int codes = 1 << t->depth;
    // Scales the 8-bit reference levels. For 10 bits unit is 4, so luma[64] = 0 and luma[940] = 1,
    // and chroma is centred on 512.
    const double unit = codes / 256.0;
    const bool full = colour_.range == AVCOL_RANGE_JPEG;
    t->luma.resize(codes);
    t->chroma.resize(codes);
    for (int v = 0; v < codes; ++v) {
        t->luma[v] = static_cast<float>(full ? v / (codes - 1.0) : (v - 16 * unit) / (219 * unit));
        t->chroma[v] = static_cast<float>(full ? (v - codes / 2) / (codes - 1.0)
                                               : (v - 128 * unit) / (224 * unit));
    }
    const auto [kr, kb] = LumaWeights(colour_.matrix);
    const double kg = 1 - kr - kb;
    // Example for BT.2020: crToR = 1.4746 and cbToB = 1.8814.
    t->crToR = static_cast<float>(2 * (1 - kr));
    t->cbToB = static_cast<float>(2 * (1 - kb));
    t->cbToG = static_cast<float>(-2 * (1 - kb) * kb / kg);
    t->crToG = static_cast<float>(-2 * (1 - kr) * kr / kg);

    // Signal to light, and the peak.
    const bool hlg = colour_.Hlg();
    t->light.resize(kSignalSteps);
    for (int i = 0; i < kSignalSteps; ++i) {
        const double signal = i / double(kSignalSteps - 1);
        t->light[i] =
            static_cast<float>(hlg ? kHlgScreenNits * std::pow(HlgToScene(signal), kHlgSystemGamma)
                                   : PqToNits(signal));
    }
    if (hlg) {
        peak_ = kHlgScreenNits;
    } else {
        const double stated = colour_.PeakNits();
        // A stated peak is clamped to 100..10000 nits; with none stated, kDefaultHdrPeakNits is
        // used.
        peak_ = stated > 0 ? std::clamp(stated, 100.0, kPqCeiling) : kDefaultHdrPeakNits;
    }

    // The roll-off, as a factor on every colour of a pixel, from its luminance.
    t->gain.resize(kGainSteps);
    for (int i = 0; i < kGainSteps; ++i) {
        // Entry i is for a luminance of i/4095 of the peak. Entry 0 uses 1/4095 to avoid 0/0. Each
        // entry is the factor that turns nits into rolled-off light in units of reference white.
        const double nits = std::max(i, 1) / double(kGainSteps - 1) * peak_;
        t->gain[i] = static_cast<float>(RollOff(nits, peak_, kReferenceWhiteNits) / nits /
                                        kReferenceWhiteNits);
    }
    t->gainScale = static_cast<float>((kGainSteps - 1) / peak_);
    // The rolled-off peak in reference-white units. Map divides it by a luminance above the peak,
    // so all such pixels land at the same brightness.
    t->beyondPeak =
        static_cast<float>(RollOff(peak_, peak_, kReferenceWhiteNits) / kReferenceWhiteNits);

    // Primaries.
    const AVColorPrimaries primaries = colour_.primaries;
    t->sameGamut = primaries == AVCOL_PRI_BT709;
    const Matrix sourceToXyz = RgbToXyz(ChromaticitiesOf(primaries));
    const Matrix toOrdinary =
        Multiply(Inverse(RgbToXyz(ChromaticitiesOf(AVCOL_PRI_BT709))), sourceToXyz);
    for (int i = 0; i < 3; ++i) {
        // The Y row of sourceToXyz: how much luminance one unit of each source primary gives.
        t->weights[i] = static_cast<float>(sourceToXyz[3 + i]);
    }
    for (int i = 0; i < 9; ++i) {
        t->gamut[i] = static_cast<float>(toOrdinary[i]);
    }

    // Light to the BT.1886 screen's signal, by the light's square root (fine steps in the
    // shadows, where the gamma is steep).
    t->encode.resize(kEncodeSteps);
    for (int i = 0; i < kEncodeSteps; ++i) {
        const double root = i / double(kEncodeSteps - 1);
        // BT.1886 with gamma 2.4 and zero black, indexed by the square root of the light. Example:
        // light 0.01 sits at index about 410 rather than 41.
        t->encode[i] = static_cast<float>(std::pow(root * root, 1.0 / 2.4));
    }
    // The tables are replaced only once fully built, so a throw above leaves the previous ones in
    // place.
    tables_ = std::move(t);
}

FramePtr ToneMapper::Map(const AVFrame& picture) {
    // A format change rebuilds the tables, and AddPictureColour runs again with this picture.
    if (!tables_ || tables_->format != picture.format) {
        Build(picture);
    }
    const Tables& t = *tables_;
    FramePtr out(av_frame_alloc());
    if (!out) {
        throw MediaError("out of memory");
    }
    out->format = AV_PIX_FMT_YUV444P;
    out->width = picture.width;
    out->height = picture.height;
    // The properties copied from the picture include its HDR side data and colour fields. The side
    // data is therefore removed and the colour fields are overwritten afterwards, describing the
    // output as BT.709.
    if (av_frame_get_buffer(out.get(), 0) < 0 || av_frame_copy_props(out.get(), &picture) < 0) {
        throw MediaError("out of memory");
    }
    av_frame_remove_side_data(out.get(), AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
    av_frame_remove_side_data(out.get(), AV_FRAME_DATA_CONTENT_LIGHT_LEVEL);
    av_frame_remove_side_data(out.get(), AV_FRAME_DATA_DOVI_RPU_BUFFER);
    av_frame_remove_side_data(out.get(), AV_FRAME_DATA_DOVI_METADATA);
    out->color_primaries = AVCOL_PRI_BT709;
    out->color_trc = AVCOL_TRC_BT709;
    out->colorspace = AVCOL_SPC_BT709;
    out->color_range = AVCOL_RANGE_MPEG;

    const int codeLast = (1 << t.depth) - 1;
    const float signalScale = kSignalSteps - 1;
    const float encodeScale = kEncodeSteps - 1;
    const float gainTop = static_cast<float>(peak_);
    const bool wide = t.depth > 8;
    // Chroma brought to every pixel as the scalers do: between its two nearest samples, the
    // MPEG position (beside the even columns, between the lines).
    const int chromaWidth = AV_CEIL_RSHIFT(picture.width, t.chromaShiftW);
    const int chromaHeight = AV_CEIL_RSHIFT(picture.height, t.chromaShiftH);
    // One extra element repeats the last sample, so cx + 1 stays in range at the right edge.
    std::vector<float> cbLine(chromaWidth + 1), crLine(chromaWidth + 1);
    const auto chromaAt = [&](int plane, int row, int x) {
        const uint8_t* line = picture.data[plane] + row * picture.linesize[plane];
        return t.chroma[std::min(wide ? Sample<uint16_t>(line, x) : line[x], codeLast)];
    };
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* lumaRow = picture.data[0] + y * picture.linesize[0];
        const int cy = y >> t.chromaShiftH;
        int other = cy;
        if (t.chromaShiftH == 1) {
            other = std::clamp(y % 2 == 0 ? cy - 1 : cy + 1, 0, chromaHeight - 1);
        }
        for (int cx = 0; cx < chromaWidth; ++cx) {
            cbLine[cx] = 0.75f * chromaAt(1, cy, cx) + 0.25f * chromaAt(1, other, cx);
            crLine[cx] = 0.75f * chromaAt(2, cy, cx) + 0.25f * chromaAt(2, other, cx);
        }
        cbLine[chromaWidth] = cbLine[chromaWidth - 1];
        crLine[chromaWidth] = crLine[chromaWidth - 1];
        uint8_t* outY = out->data[0] + y * out->linesize[0];
        uint8_t* outCb = out->data[1] + y * out->linesize[1];
        uint8_t* outCr = out->data[2] + y * out->linesize[2];
        for (int x = 0; x < picture.width; ++x) {
            const int cx = x >> t.chromaShiftW;
            const int codeY = std::min(wide ? Sample<uint16_t>(lumaRow, x) : lumaRow[x], codeLast);
            // Even columns coincide with a chroma sample; odd ones average the samples on either
            // side.
            const bool between = t.chromaShiftW == 1 && (x & 1);
            const float cb = between ? 0.5f * (cbLine[cx] + cbLine[cx + 1]) : cbLine[cx];
            const float cr = between ? 0.5f * (crLine[cx] + crLine[cx + 1]) : crLine[cx];
            const float luma = t.luma[codeY];
            // Y'CbCr to each channel's signal, then the light table turns each signal into nits.
            float r = t.light[Index(luma + t.crToR * cr, signalScale, kSignalSteps - 1)];
            float g =
                t.light[Index(luma + t.cbToG * cb + t.crToG * cr, signalScale, kSignalSteps - 1)];
            float b = t.light[Index(luma + t.cbToB * cb, signalScale, kSignalSteps - 1)];
            const float luminance = t.weights[0] * r + t.weights[1] * g + t.weights[2] * b;
            // Luminance within the peak uses the gain table; above it, beyondPeak divided by the
            // luminance.
            float factor = luminance < gainTop
                               ? t.gain[Index(luminance, t.gainScale, kGainSteps - 1)]
                               : t.beyondPeak / luminance;
            // A bright saturated colour may still pass white in one channel: it is darkened
            // until it fits, rather than clipped into another hue.
            const float largest = std::max(r, std::max(g, b)) * factor;
            if (largest > 1.0f) {
                factor /= largest;
            }
            r *= factor;
            g *= factor;
            b *= factor;
            // Gamut conversion may give negative values; the clamps below cut them to 0.
            if (!t.sameGamut) {
                const float r2 = t.gamut[0] * r + t.gamut[1] * g + t.gamut[2] * b;
                const float g2 = t.gamut[3] * r + t.gamut[4] * g + t.gamut[5] * b;
                const float b2 = t.gamut[6] * r + t.gamut[7] * g + t.gamut[8] * b;
                r = r2;
                g = g2;
                b = b2;
            }
            const float vr = t.encode[Index(std::sqrt(std::clamp(r, 0.0f, 1.0f)), encodeScale,
                                            kEncodeSteps - 1)];
            const float vg = t.encode[Index(std::sqrt(std::clamp(g, 0.0f, 1.0f)), encodeScale,
                                            kEncodeSteps - 1)];
            const float vb = t.encode[Index(std::sqrt(std::clamp(b, 0.0f, 1.0f)), encodeScale,
                                            kEncodeSteps - 1)];
            const float yy = 0.2126f * vr + 0.7152f * vg + 0.0722f * vb;
            // The BT.709 weights sum to 1, so yy stays in 0..1 and maps to 16..235, with 0.5 added
            // for rounding. The divisors are 2(1-Kb) and 2(1-Kr) for BT.709.
            outY[x] = static_cast<uint8_t>(16.5f + 219.0f * yy);
            outCb[x] = static_cast<uint8_t>(
                std::clamp(128.5f + 224.0f * (vb - yy) / 1.8556f, 16.0f, 240.0f));
            outCr[x] = static_cast<uint8_t>(
                std::clamp(128.5f + 224.0f * (vr - yy) / 1.5748f, 16.0f, 240.0f));
        }
    }
    return out;
}

}  // namespace media
