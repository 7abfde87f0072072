// The address of a sector range of a DVD title set, as the program passes it:
//   vts://NN*BEGIN*END*AUDIO*SUBTITLE*/FOLDER
// NN is the title-set number, BEGIN..END the inclusive range of 2048-byte sectors
// counted from the start of the title set's VOB files, AUDIO and SUBTITLE the MPEG
// stream codes ("0x80", "0x20"; "0" for none) and FOLDER the folder that holds VIDEO_TS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace media {

struct VtsAddress {
    int titleSet = 0;
    int32_t beginSector = 0;
    int32_t endSector = 0;
    int audioCode = -1;     // stream code, -1 for none
    int subtitleCode = -1;  // stream code, -1 for none
    std::string discFolder;

    int64_t SectorCount() const { return int64_t{endSector} - beginSector + 1; }
};

// True when the text is meant as a vts:// address (so that it is not taken for a file name).
bool IsVtsAddress(std::string_view text);

// Parses an address strictly. On failure returns false and says what is wrong in error.
bool ParseVtsAddress(std::string_view text, VtsAddress& address, std::string& error);

// The kind of elementary stream a DVD stream code names.
enum class DvdStreamKind { None, Ac3, Dts, Lpcm, MpegAudio, Subpicture, Invalid };
DvdStreamKind AudioCodeKind(int code);

// Whether a libavformat MPEG-PS stream id belongs to the given DVD stream code. The demuxer
// gives private-stream substreams their sub-id (0x80) and MPEG audio its start code (0x1c0).
bool StreamIdMatchesCode(int streamId, int code);

}  // namespace media
