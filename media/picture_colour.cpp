/*
 * Collects a video stream's colour description from its codec parameters and container side data,
 * then lets decoded frames fill in what the container left unspecified. ColourOfStream runs first,
 * and AddPictureColour may then be called per frame: stream tags and metadata already present are
 * kept, except for bit depth. DescribeColour turns the result into one line, ranking Dolby Vision
 * above HLG, HLG above PQ, and treating anything else as SDR. ToneMappingRefusal gives a reason
 * only for Dolby Vision that needs Dolby's own processing.
 */
#include "media/picture_colour.h"

#include <cstdio>

#include "media/av_compat.h"

extern "C" {
#include <libavutil/dovi_meta.h>
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

// A record with neither flag set carries no values. It counts as absent, so a later frame's record
// can still be taken.
std::optional<AVMasteringDisplayMetadata> UsableMastering(const AVMasteringDisplayMetadata* m) {
    if (!m || !(m->has_luminance || m->has_primaries)) {
        return std::nullopt;
    }
    return *m;
}

std::optional<AVContentLightMetadata> UsableLight(const AVContentLightMetadata* light) {
    // Both values zero means nothing is stated.
    if (!light || (light->MaxCLL == 0 && light->MaxFALL == 0)) {
        return std::nullopt;
    }
    return *light;
}

// Only these four primaries are named. Any other value gives nullptr, and DescribeColour then
// leaves the primaries out.
const char* PrimariesName(AVColorPrimaries primaries) {
    switch (primaries) {
        case AVCOL_PRI_BT2020:
            return "BT.2020";
        case AVCOL_PRI_BT709:
            return "BT.709";
        case AVCOL_PRI_SMPTE432:
            return "Display P3";
        case AVCOL_PRI_SMPTE431:
            return "DCI-P3";
        default:
            return nullptr;
    }
}

// Known compatibility ids name the base layer directly. Any other id, 0 included, falls back to
// the transfer tag: PQ gives "PQ", neither PQ nor HLG gives nullptr.
const char* BaseLayerName(const DolbyVision& dv, const PictureColour& colour) {
    switch (dv.compatibility) {
        case 1:
        case 6:
            return "PQ";
        case 2:
            return "SDR";
        case 4:
            return "HLG";
        default:
            return colour.Hlg() ? "HLG" : colour.Pq() ? "PQ" : nullptr;
    }
}

}  // namespace

double PictureColour::PeakNits() const {
    // MaxCLL wins over the mastering display's peak.
    if (light && light->MaxCLL > 0) {
        return light->MaxCLL;
    }
    // The rational is checked before av_q2d. For example, 10000000/10000 gives 1000 nits, while a
    // zero numerator or denominator falls through to 0.
    if (mastering && mastering->has_luminance && mastering->max_luminance.den > 0 &&
        mastering->max_luminance.num > 0) {
        return av_q2d(mastering->max_luminance);
    }
    return 0.0;
}

PictureColour ColourOfStream(const AVStream& stream) {
    const AVCodecParameters& par = *stream.codecpar;
    PictureColour colour;
    colour.primaries = par.color_primaries;
    colour.transfer = par.color_trc;
    colour.matrix = par.color_space;
    colour.range = par.color_range;
    // Depth is that of the first component of the pixel format. With no descriptor,
    // bits_per_raw_sample is used when positive, else the default of 8 stays.
    if (const AVPixFmtDescriptor* desc =
            av_pix_fmt_desc_get(static_cast<AVPixelFormat>(par.format))) {
        colour.bitDepth = desc->comp[0].depth;
    } else if (par.bits_per_raw_sample > 0) {
        colour.bitDepth = par.bits_per_raw_sample;
    }
    // A missing or empty record becomes nullopt here.
    colour.mastering = UsableMastering(reinterpret_cast<const AVMasteringDisplayMetadata*>(
        StreamSideData(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA)));
    colour.light = UsableLight(reinterpret_cast<const AVContentLightMetadata*>(
        StreamSideData(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL)));
    if (const auto* dv = reinterpret_cast<const AVDOVIDecoderConfigurationRecord*>(
            StreamSideData(stream, AV_PKT_DATA_DOVI_CONF))) {
        // A record flagging neither layer is ignored.
        if (dv->bl_present_flag || dv->rpu_present_flag) {
            colour.dolbyVision =
                DolbyVision{dv->dv_profile, dv->dv_level, dv->dv_bl_signal_compatibility_id};
        }
    }
    return colour;
}

// Only unspecified tags are overwritten, so the container's values win. Bit depth, though, is
// replaced whenever the frame's format has a descriptor.
void AddPictureColour(PictureColour& colour, const AVFrame& picture) {
    if (colour.primaries == AVCOL_PRI_UNSPECIFIED) {
        colour.primaries = picture.color_primaries;
    }
    if (colour.transfer == AVCOL_TRC_UNSPECIFIED) {
        colour.transfer = picture.color_trc;
    }
    if (colour.matrix == AVCOL_SPC_UNSPECIFIED) {
        colour.matrix = picture.colorspace;
    }
    if (colour.range == AVCOL_RANGE_UNSPECIFIED) {
        colour.range = picture.color_range;
    }
    if (const AVPixFmtDescriptor* desc =
            av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format))) {
        colour.bitDepth = desc->comp[0].depth;
    }
    // Metadata from the first frame that has it sticks, and later frames do not replace it.
    if (!colour.mastering) {
        if (const AVFrameSideData* side =
                av_frame_get_side_data(&picture, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA)) {
            colour.mastering =
                UsableMastering(reinterpret_cast<const AVMasteringDisplayMetadata*>(side->data));
        }
    }
    if (!colour.light) {
        if (const AVFrameSideData* side =
                av_frame_get_side_data(&picture, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL)) {
            colour.light = UsableLight(reinterpret_cast<const AVContentLightMetadata*>(side->data));
        }
    }
}

std::string DescribeColour(const PictureColour& colour) {
    char text[128];
    if (colour.dolbyVision) {
        const DolbyVision& dv = *colour.dolbyVision;
        // Profile 5 never names a base layer. For example, profile 8 with compatibility 4 gives
        // "Dolby Vision 8.4 (HLG)".
        const char* base = dv.profile == 5 ? nullptr : BaseLayerName(dv, colour);
        // Compatibility 0 prints only the profile, even when the transfer fallback found a name.
        if (dv.compatibility > 0 && base) {
            std::snprintf(text, sizeof text, "Dolby Vision %d.%d (%s)", dv.profile,
                          dv.compatibility, base);
        } else {
            std::snprintf(text, sizeof text, "Dolby Vision %d", dv.profile);
        }
        return text;
    }
    if (colour.Hlg()) {
        return "HDR (HLG)";
    }
    if (!colour.Pq()) {
        return "SDR";
    }
    std::string line = "HDR (PQ";
    if (const char* primaries = PrimariesName(colour.primaries)) {
        line += std::string(", ") + primaries;
    }
    // PQ always shows the bit depth, e.g. ", 10-bit".
    std::snprintf(text, sizeof text, ", %d-bit", colour.bitDepth);
    line += text;
    // The peak is left out when PeakNits finds nothing stated.
    if (const double peak = colour.PeakNits(); peak > 0) {
        std::snprintf(text, sizeof text, ", %.0f nits", peak);
        line += text;
    }
    return line + ")";
}

std::string ToneMappingRefusal(const PictureColour& colour) {
    // An empty result means the picture may be converted.
    if (!colour.NeedsDolbyProcessing()) {
        return {};
    }
    char text[160];
    std::snprintf(text, sizeof text,
                  "Dolby Vision profile %d has no picture other players can show: its colours "
                  "need Dolby's own processing",
                  colour.dolbyVision->profile);
    return text;
}

}  // namespace media
