#include "media/vts_address.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <vector>

namespace media {

namespace {

constexpr std::string_view kPrefix = "vts://";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The ten-digit limit keeps any accepted number well inside int64, so the int32 bound is checked
// on the wide value: "2147483647" passes and "2147483648" is refused. Leading zeros count toward
// the ten digits.
bool ParseSector(std::string_view text, int32_t& value) {
    if (!AllDigits(text) || text.size() > 10) {
        return false;
    }
    int64_t wide = 0;
    std::from_chars(text.data(), text.data() + text.size(), wide);
    if (wide > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    value = static_cast<int32_t>(wide);
    return true;
}

// "0" means no stream; otherwise "0x" and two hex digits.
bool ParseStreamCode(std::string_view text, int& code) {
    // "0" becomes -1, the same value that VtsAddress uses for "none".
    if (text == "0") {
        code = -1;
        return true;
    }
    // Exactly four characters, so "0x80" and "0X1f" pass, and "0x8" or "0x080" fail.
    if (text.size() != 4 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
        return false;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(text.data() + 2, text.data() + 4, value, 16);
    // The end check makes both characters count: with "0x8g", parsing stops at 'g' and the code is
    // refused.
    if (ec != std::errc() || end != text.data() + 4) {
        return false;
    }
    code = value;
    return true;
}

}  // namespace

bool IsVtsAddress(std::string_view text) {
    return StartsWithNoCase(text, kPrefix);
}

// A negative code is None. Codes 0x80–0x87 are AC-3, 0x88–0x8f DTS, 0xa0–0xa7 LPCM, 0xc0–0xc7 MPEG
// audio and 0x20–0x3f subpicture; anything else, such as 0x90, is Invalid.
DvdStreamKind AudioCodeKind(int code) {
    if (code < 0) {
        return DvdStreamKind::None;
    }
    if (code >= 0x80 && code <= 0x87) {
        return DvdStreamKind::Ac3;
    }
    if (code >= 0x88 && code <= 0x8f) {
        return DvdStreamKind::Dts;
    }
    if (code >= 0xa0 && code <= 0xa7) {
        return DvdStreamKind::Lpcm;
    }
    if (code >= 0xc0 && code <= 0xc7) {
        return DvdStreamKind::MpegAudio;
    }
    if (code >= 0x20 && code <= 0x3f) {
        return DvdStreamKind::Subpicture;
    }
    return DvdStreamKind::Invalid;
}

// A code of -1 (none) matches no stream. For 0xc0 both stream id 0xc0 and 0x1c0 match; for 0x80
// only 0x80 does.
bool StreamIdMatchesCode(int streamId, int code) {
    if (code < 0) {
        return false;
    }
    if (streamId == code) {
        return true;
    }
    // MPEG audio (0xc0..0xdf) is a stream of its own, not a substream of private stream 1.
    return code >= 0xc0 && code <= 0xdf && streamId == (0x100 | code);
}

bool ParseVtsAddress(std::string_view text, VtsAddress& address, std::string& error) {
    if (!StartsWithNoCase(text, kPrefix)) {
        error = "a DVD address must begin with vts://";
        return false;
    }
    std::string_view rest = text.substr(kPrefix.size());
    const size_t folderMark = rest.find("*/");
    if (folderMark == std::string_view::npos) {
        error = "the DVD address has no \"*/\" before the disc folder";
        return false;
    }
    const std::string_view fields = rest.substr(0, folderMark);
    const std::string_view folder = rest.substr(folderMark + 2);

    std::vector<std::string_view> parts;
    size_t start = 0;
    // Each star ends a field, and the last field runs to the end, because substr clamps the
    // npos-based length. Empty fields, as in "01**", are kept and fail their own checks later.
    while (true) {
        const size_t star = fields.find('*', start);
        parts.push_back(fields.substr(start, star - start));
        if (star == std::string_view::npos) {
            break;
        }
        start = star + 1;
    }
    // The field count is checked before any field is parsed, so "01*0*99*0x80" reports 4, not a
    // bad field.
    if (parts.size() != 5) {
        error = "the DVD address needs five fields (title set, begin, end, audio, subtitle), not " +
                std::to_string(parts.size());
        return false;
    }

    VtsAddress parsed;
    if (parts[0].size() != 2 || !AllDigits(parts[0])) {
        error = "the title set must be two digits, not \"" + std::string(parts[0]) + "\"";
        return false;
    }
    parsed.titleSet = (parts[0][0] - '0') * 10 + (parts[0][1] - '0');
    // Two digits give 0 to 99, so only "00" is refused here.
    if (parsed.titleSet < 1) {
        error = "the title set number must be 01 to 99";
        return false;
    }
    if (!ParseSector(parts[1], parsed.beginSector)) {
        error = "the begin sector \"" + std::string(parts[1]) + "\" is not a sector number";
        return false;
    }
    if (!ParseSector(parts[2], parsed.endSector)) {
        error = "the end sector \"" + std::string(parts[2]) + "\" is not a sector number";
        return false;
    }
    // Equal sectors are allowed: they make a one-sector range, for which SectorCount gives 1.
    if (parsed.endSector < parsed.beginSector) {
        error = "the end sector " + std::to_string(parsed.endSector) +
                " lies before the begin sector " + std::to_string(parsed.beginSector);
        return false;
    }
    if (!ParseStreamCode(parts[3], parsed.audioCode)) {
        error = "the audio code \"" + std::string(parts[3]) + "\" is not 0 or 0xNN";
        return false;
    }
    const DvdStreamKind audioKind = AudioCodeKind(parsed.audioCode);
    // None passes this check, so "0" means no audio. A subpicture code in the audio field, such as
    // 0x20, is refused.
    if (audioKind == DvdStreamKind::Invalid || audioKind == DvdStreamKind::Subpicture) {
        error = "the audio code \"" + std::string(parts[3]) + "\" names no DVD audio stream";
        return false;
    }
    if (!ParseStreamCode(parts[4], parsed.subtitleCode)) {
        error = "the subtitle code \"" + std::string(parts[4]) + "\" is not 0 or 0xNN";
        return false;
    }
    // With -1 (none) the kind check is skipped, and any other code must lie in 0x20–0x3f.
    if (parsed.subtitleCode >= 0 &&
        AudioCodeKind(parsed.subtitleCode) != DvdStreamKind::Subpicture) {
        error = "the subtitle code \"" + std::string(parts[4]) + "\" names no subpicture stream";
        return false;
    }
    if (folder.empty()) {
        error = "the DVD address names no disc folder";
        return false;
    }
    parsed.discFolder = std::string(folder);
    // The caller's address is written only after every check passes, so on failure it keeps its
    // old value.
    address = std::move(parsed);
    return true;
}

}  // namespace media
