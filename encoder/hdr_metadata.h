// What an HDR stream states about itself, in the words each encoder and container takes it:
// x265 and SVT-AV1 write the mastering display and the content light level into the stream,
// and MP4 and Matroska carry them beside it.
#pragma once

#include <string>

#include "media/picture_colour.h"

namespace encoder {

// x265's "master-display=...:max-cll=..." (with "hdr10=1" for PQ); empty when nothing is known.
std::string X265HdrParams(const media::PictureColour& colour);
// SVT-AV1's "mastering-display=...:content-light=..."; empty when nothing is known.
std::string SvtAv1HdrParams(const media::PictureColour& colour);
// Gives the output stream the colour's mastering display and light level as side data, for
// the muxers that write them (Matroska's colour elements, MP4's mdcv and clli boxes).
void AddHdrSideData(AVStream& stream, const media::PictureColour& colour);

}  // namespace encoder
