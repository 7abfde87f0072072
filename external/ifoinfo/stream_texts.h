// The description texts of streams and video, made from IFO attribute values.
#pragma once

#include <cstdint>
#include <string>

namespace ifoinfo {

// "English AC-3 2ch (0x80)". format is the IFO audio coding (0 AC-3, 2 MPEG-1,
// 3 MPEG-2, 4 LPCM, 6 DTS), language the two-letter code or 0 when none is
// given, streamNumber the stream's number inside the program stream (0..7).
std::string AudioDescription(int format, int channels, uint16_t language, int streamNumber);

// "English (0x20)", or "Subtitle 3 (0x22)" without a language.
std::string SubpictureDescription(uint16_t language, int index, int streamNumber);

// "MPEG-2 720x576 PAL 4:3".
std::string VideoDescription(int mpegVersion, int videoFormat, int aspect, int pictureSize);

// English name of a two-letter language code; the code itself when unknown,
// "Unknown" when it is not two letters.
std::string LanguageName(uint16_t language);

}  // namespace ifoinfo
