/*
 * Turns raw IFO attribute values into the display texts the library returns for audio, subpicture
 * and video streams. LanguageName maps a two-byte language code, first letter in the high byte, to
 * an English name through a fixed table. The audio and subpicture texts put that name in front of
 * a coding name and a two-digit hex stream code made by Code. The functions keep no state between
 * calls.
 */
#include "external/ifoinfo/stream_texts.h"

#include <cstdio>

namespace ifoinfo {

namespace {

// Three chars, so that the two-letter literal and its terminator fit; only the first two chars are
// ever compared.
struct LanguageEntry {
    char code[3];
    const char* name;
};

// The languages found on commercial discs; anything else shows its code.
constexpr LanguageEntry kLanguages[] = {
    {"ar", "Arabic"},     {"bg", "Bulgarian"},  {"ca", "Catalan"},  {"cs", "Czech"},
    {"da", "Danish"},     {"de", "German"},     {"el", "Greek"},    {"en", "English"},
    {"es", "Spanish"},    {"et", "Estonian"},   {"fi", "Finnish"},  {"fr", "French"},
    {"he", "Hebrew"},     {"hi", "Hindi"},      {"hr", "Croatian"}, {"hu", "Hungarian"},
    {"id", "Indonesian"}, {"is", "Icelandic"},  {"it", "Italian"},  {"ja", "Japanese"},
    {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},  {"ms", "Malay"},
    {"nl", "Dutch"},      {"no", "Norwegian"},  {"pl", "Polish"},   {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},    {"sk", "Slovak"},   {"sl", "Slovenian"},
    {"sr", "Serbian"},    {"sv", "Swedish"},    {"th", "Thai"},     {"tr", "Turkish"},
    {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c) {
    c = Lower(c);
    return c >= 'a' && c <= 'z';
}

std::string Code(int value) {
    char text[8];
    // Only the low byte is printed, so the text is always "0x" plus two hex digits; for example,
    // 0x122 gives "0x22".
    std::snprintf(text, sizeof text, "0x%02X", value & 0xff);
    return text;
}

}  // namespace

std::string LanguageName(uint16_t language) {
    // Both letters are lowercased before the lookup, so "EN" and "en" both find "English".
    const char first = Lower(static_cast<char>(language >> 8));
    const char second = Lower(static_cast<char>(language & 0xff));
    // A zero code or any non-letter byte gives "Unknown", and AudioDescription passes 0 when a
    // stream has no language.
    if (!IsLetter(first) || !IsLetter(second)) {
        return "Unknown";
    }
    for (const LanguageEntry& entry : kLanguages) {
        if (entry.code[0] == first && entry.code[1] == second) {
            return entry.name;
        }
    }
    // A letter pair missing from the table comes back lowercased; for example, "XY" gives "xy".
    return std::string{first, second};
}

std::string AudioDescription(int format, int channels, uint16_t language, int streamNumber) {
    // Only the low three bits are kept, so larger numbers wrap. For example, AC-3 stream 2 gives
    // code 0x82 and DTS stream 1 gives 0x89.
    const int n = streamNumber & 7;
    const char* name = "Unknown";
    // The program stream carries AC-3, DTS and LPCM as substreams of private
    // stream 1 and MPEG audio as streams of its own; the code names either.
    int code = 0;
    switch (format) {
        case 0:
            name = "AC-3";
            code = 0x80 + n;
            break;
        case 2:
            name = "MPEG-1";
            code = 0xC0 + n;
            break;
        case 3:
            name = "MPEG-2";
            code = 0xC0 + n;
            break;
        case 4:
            name = "LPCM";
            code = 0xA0 + n;
            break;
        case 6:
            name = "DTS";
            code = 0x88 + n;
            break;
        default:
            // The code stays 0 here, so these texts end in "(0x00)".
            break;  // SDDS and reserved codings: no code the encoder can read
    }
    return LanguageName(language) + " " + name + " " + std::to_string(channels) + "ch (" +
           Code(code) + ")";
}

// index counts from 0, but the text without a language counts from 1, and only the low five bits
// of streamNumber are used. For example, index 2 and stream 2 give "Subtitle 3 (0x22)".
std::string SubpictureDescription(uint16_t language, int index, int streamNumber) {
    std::string text =
        language != 0 ? LanguageName(language) : "Subtitle " + std::to_string(index + 1);
    return text + " (" + Code(0x20 + (streamNumber & 31)) + ")";
}

// Only videoFormat 1 gives PAL with 576 lines. Any other value gives 480 lines, and values other
// than 0 are shown as "Unknown". pictureSize 0 or an unknown value keeps the width at 720, and 3
// also halves the height; for example, PAL with size 3 gives 352x288. aspect 3 shows 16:9 and
// every other value shows 4:3.
std::string VideoDescription(int mpegVersion, int videoFormat, int aspect, int pictureSize) {
    const bool pal = videoFormat == 1;
    const int fullHeight = pal ? 576 : 480;
    int width = 720;
    int height = fullHeight;
    switch (pictureSize) {
        case 1:
            width = 704;
            break;
        case 2:
            width = 352;
            break;
        case 3:
            width = 352;
            height = fullHeight / 2;
            break;
        default:
            break;
    }
    std::string text = mpegVersion == 0 ? "MPEG-1" : "MPEG-2";
    text += " " + std::to_string(width) + "x" + std::to_string(height);
    text += pal ? " PAL" : (videoFormat == 0 ? " NTSC" : " Unknown");
    text += aspect == 3 ? " 16:9" : " 4:3";
    return text;
}

}  // namespace ifoinfo
