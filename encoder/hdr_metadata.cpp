/*
 * Turns a picture's mastering-display and content-light metadata into x265 and SVT-AV1 parameter
 * strings, and attaches the same data to an output stream as side data. x265 takes integers scaled
 * by Scaled, while SVT-AV1 takes plain decimals with four places. In both strings each part is
 * written only when its data is present, and the parts are joined with colons. Both strings
 * present primaries in green, blue, red order.
 */
#include "encoder/hdr_metadata.h"

#include <cstdio>

#include "media/av_compat.h"

namespace encoder {

namespace {

// In the units the bitstreams use: chromaticities in 1/50000, luminance in 1/10000 nit.
long Scaled(AVRational value, long unit) {
    // Adding 0.5 before truncation rounds to the nearest unit for non-negative values; for example
    // a white point x of 0.3127 gives 0.3127 * 50000 + 0.5 = 15635.5, which becomes 15635. A zero
    // or negative denominator gives 0 instead of dividing by it.
    return value.den > 0 ? static_cast<long>(av_q2d(value) * unit + 0.5) : 0;
}

}  // namespace

std::string X265HdrParams(const media::PictureColour& colour) {
    std::string params;
    char text[256];
    // Mastering data is written only when both the primaries and the luminance are flagged as
    // known; a half-filled record is left out entirely.
    if (const auto& m = colour.mastering; m && m->has_primaries && m->has_luminance) {
        // FFmpeg keeps red, green, blue; x265 wants green, blue, red.
        std::snprintf(
            text, sizeof text, "master-display=G(%ld,%ld)B(%ld,%ld)R(%ld,%ld)WP(%ld,%ld)L(%ld,%ld)",
            Scaled(m->display_primaries[1][0], 50000), Scaled(m->display_primaries[1][1], 50000),
            Scaled(m->display_primaries[2][0], 50000), Scaled(m->display_primaries[2][1], 50000),
            Scaled(m->display_primaries[0][0], 50000), Scaled(m->display_primaries[0][1], 50000),
            Scaled(m->white_point[0], 50000), Scaled(m->white_point[1], 50000),
            Scaled(m->max_luminance, 10000), Scaled(m->min_luminance, 10000));
        params += text;
    }
    if (const auto& light = colour.light) {
        // The colon is added only when mastering text came before, so light levels alone give
        // "max-cll=1000,400" with no leading separator.
        std::snprintf(text, sizeof text, "%smax-cll=%u,%u", params.empty() ? "" : ":",
                      light->MaxCLL, light->MaxFALL);
        params += text;
    }
    // PQ alone does not produce a string: with no mastering or light data the result stays empty
    // rather than being just "hdr10=1".
    if (colour.Pq() && !params.empty()) {
        params += ":hdr10=1";
    }
    return params;
}

std::string SvtAv1HdrParams(const media::PictureColour& colour) {
    std::string params;
    char text[256];
    if (const auto& m = colour.mastering; m && m->has_primaries && m->has_luminance) {
        // Values are passed through av_q2d unscaled, so a red primary of 0.708 is written as
        // 0.7080.
        std::snprintf(
            text, sizeof text,
            "mastering-display=G(%.4f,%.4f)B(%.4f,%.4f)R(%.4f,%.4f)WP(%.4f,%.4f)L(%.4f,%.4f)",
            av_q2d(m->display_primaries[1][0]), av_q2d(m->display_primaries[1][1]),
            av_q2d(m->display_primaries[2][0]), av_q2d(m->display_primaries[2][1]),
            av_q2d(m->display_primaries[0][0]), av_q2d(m->display_primaries[0][1]),
            av_q2d(m->white_point[0]), av_q2d(m->white_point[1]), av_q2d(m->max_luminance),
            av_q2d(m->min_luminance));
        params += text;
    }
    if (const auto& light = colour.light) {
        std::snprintf(text, sizeof text, "%scontent-light=%u,%u", params.empty() ? "" : ":",
                      light->MaxCLL, light->MaxFALL);
        params += text;
    }
    return params;
}

void AddHdrSideData(AVStream& stream, const media::PictureColour& colour) {
    if (colour.mastering) {
        // Unlike the encoder strings, side data is attached whenever the optional holds a value,
        // whatever its has_primaries and has_luminance flags say; the whole structure is copied by
        // its size.
        media::AddStreamSideData(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, &*colour.mastering,
                                 sizeof *colour.mastering);
    }
    if (colour.light) {
        media::AddStreamSideData(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, &*colour.light,
                                 sizeof *colour.light);
    }
}

}  // namespace encoder
