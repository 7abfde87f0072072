// Ordinary pictures from HDR ones. An HDR picture shown as an ordinary one comes out pale and
// grey with a colour cast; this brings it to BT.709 the way an HDR screen would show it, with
// its highlights folded in:
//   - light from the signal: PQ as absolute nits; HLG by its own rules (the scene's light,
//     then the system gamma of 1.2 of a 1000-nit screen, so that its reference white at 75 %
//     signal lands at 203 nits). The gamma is applied to each colour, as FFmpeg's zscale
//     does, so that clips made with FFmpeg's tools come back in their own colours (BT.2100
//     applies it to the luminance, which differs in how saturated colours come out);
//   - the brightest light the film states (its content light level, else its mastering
//     display's peak, else 1000 nits) folded into the ordinary picture's range with the
//     BT.2390 roll-off on the luminance, which leaves every light up to the knee as it was;
//     a colour still too bright in one channel is darkened whole, so the hues stay; 203
//     nits (BT.2408's reference white) becomes the ordinary picture's white;
//   - the film's primaries (BT.2020, P3) to BT.709's, colours outside them clipped;
//   - the BT.1886 screen's gamma (2.4), BT.709's matrix, limited range.
// The work is done through tables built once per film, so a picture costs a few lookups and
// multiplications per pixel.
#pragma once

#include <memory>
#include <vector>

#include "media/ff_ptr.h"
#include "media/picture_colour.h"

namespace media {

inline constexpr double kDefaultHdrPeakNits = 1000.0;
inline constexpr double kReferenceWhiteNits = 203.0;

class ToneMapper {
  public:
    // For pictures of this colour (Hdr() true). The peak may still be unknown here: the
    // first picture's own metadata is read before the tables are built.
    explicit ToneMapper(const PictureColour& source);
    ~ToneMapper();
    ToneMapper(const ToneMapper&) = delete;
    ToneMapper& operator=(const ToneMapper&) = delete;

    // The ordinary picture: yuv444p, BT.709 in every tag, limited range, the same size and
    // timing. Throws MediaError for a pixel format it cannot read (not planar YUV).
    FramePtr Map(const AVFrame& picture);

    // The light in nits the film's brightest light is taken to have.
    double PeakNits() const { return peak_; }

  private:
    struct Tables;
    void Build(const AVFrame& first);

    PictureColour colour_;
    double peak_ = kDefaultHdrPeakNits;
    std::unique_ptr<Tables> tables_;
};

// The BT.2390 roll-off: the light (nits) that the light `nits` of a film whose brightest is
// sourcePeak becomes on a screen whose brightest is targetPeak. Exposed for the tests.
double RollOff(double nits, double sourcePeak, double targetPeak);

}  // namespace media
