// What a video stream's pictures mean in colour: the primaries, the transfer (ordinary, or
// HDR's PQ and HLG), the matrix, the range and the bit depth, with the HDR metadata that
// tells how bright the film gets and whether Dolby Vision rides on it.
#pragma once

#include <optional>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mastering_display_metadata.h>
}

namespace media {

struct DolbyVision {
    int profile = 0;
    int level = 0;
    // What the base layer is for players without Dolby Vision: 0 nothing they can show,
    // 1 HDR10 (PQ), 2 SDR, 4 HLG, 6 Blu-ray HDR10.
    int compatibility = 0;
};

struct PictureColour {
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
    int bitDepth = 8;
    std::optional<AVMasteringDisplayMetadata> mastering;
    std::optional<AVContentLightMetadata> light;
    std::optional<DolbyVision> dolbyVision;

    bool Pq() const { return transfer == AVCOL_TRC_SMPTE2084; }
    bool Hlg() const { return transfer == AVCOL_TRC_ARIB_STD_B67; }
    bool Hdr() const { return Pq() || Hlg() || dolbyVision.has_value(); }
    // Dolby Vision whose base layer no ordinary decoder turns into a true picture
    // (profile 5: its colours come out green and purple without Dolby's own processing).
    bool NeedsDolbyProcessing() const {
        return dolbyVision && (dolbyVision->profile == 5 || dolbyVision->compatibility == 0);
    }
    // The brightest the film gets, in nits: its content light level, else its mastering
    // display's peak; 0 when neither is stated.
    double PeakNits() const;
};

// What the stream and its container state.
PictureColour ColourOfStream(const AVStream& stream);
// Adds what a decoded picture carries (HEVC and AV1 state the mastering display and light
// level inside the stream, which MP4 files often do not repeat in the container), and the
// tags the container left unspecified.
void AddPictureColour(PictureColour& colour, const AVFrame& picture);

// One line a person understands: "HDR (PQ, BT.2020, 10-bit, 1000 nits)", "HDR (HLG)",
// "Dolby Vision 8.4 (HLG)", "Dolby Vision 5", "SDR".
std::string DescribeColour(const PictureColour& colour);

// Why a picture cannot be converted to an ordinary one, or empty.
std::string ToneMappingRefusal(const PictureColour& colour);

}  // namespace media
