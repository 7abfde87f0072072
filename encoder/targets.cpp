/*
 * Turns a target name such as "pal-dvd" or "ntsc-svcd" into the options that the VCD, SVCD and DVD
 * standards fix: the muxer, codecs, picture size, frame rate, GOP length, rates, buffer, sound,
 * and the muxer's packet settings. One table entry per disc kind holds the values. The norm picks
 * the PAL or NTSC height and GOP, and a rate of 25 or 30000/1001 frames a second. Any other name
 * returns false before the options are touched.
 */
#include "encoder/options.h"

namespace encoder {

namespace {

// Heights and GOP lengths come as a PAL and NTSC pair. The muxer settings are text because they go
// into muxerOptions as strings.
struct DiscFormat {
    const char* muxer;
    const char* videoCodec;
    const char* audioCodec;
    int width;
    int palHeight, ntscHeight;
    int palGop, ntscGop;
    int64_t videoBitrate, maxRate, minRate, bufferSize;
    int sampleRate;
    int64_t audioBitrate;
    const char* packetSize;
    const char* muxRate;  // nullptr: the muxer's own
};

// The parameters the VCD, SVCD and DVD standards fix.
constexpr DiscFormat kVcd = {"vcd", "mpeg1video", "mp2",   352,      288,     240,
                             15,    18,           1150000, 1150000,  1150000, 327680,
                             44100, 224000,       "2324",  "1411200"};
constexpr DiscFormat kSvcd = {"svcd", "mpeg2video", "mp2",   480,     576, 480,
                              15,     18,           2040000, 2516000, 0,   1835008,
                              44100,  224000,       "2324",  nullptr};
constexpr DiscFormat kDvd = {"dvd", "mpeg2video", "ac3",   720,       576, 480,
                             15,    18,           6000000, 9000000,   0,   1835008,
                             48000, 448000,       "2048",  "10080000"};

}  // namespace

bool ApplyTarget(const std::string& target, EncoderOptions& options) {
    // The name splits at its first dash, so "pal-dvd" gives "pal" and "dvd"; a name without a
    // dash, like "dvd", is refused.
    const size_t dash = target.find('-');
    if (dash == std::string::npos) {
        return false;
    }
    const std::string norm = target.substr(0, dash);
    const std::string kind = target.substr(dash + 1);
    // The comparison is exact, so "PAL-dvd" is refused.
    if (norm != "pal" && norm != "ntsc") {
        return false;
    }
    const DiscFormat* disc = nullptr;
    if (kind == "vcd") {
        disc = &kVcd;
    } else if (kind == "svcd") {
        disc = &kSvcd;
    } else if (kind == "dvd") {
        disc = &kDvd;
    } else {
        return false;
    }
    const bool pal = norm == "pal";
    options.discTarget = true;
    options.format = disc->muxer;
    options.videoCodec = disc->videoCodec;
    options.audioCodec = disc->audioCodec;
    options.size = VideoSize{disc->width, pal ? disc->palHeight : disc->ntscHeight};
    options.frameRate = pal ? AVRational{25, 1} : AVRational{30000, 1001};
    options.gopSize = pal ? disc->palGop : disc->ntscGop;
    options.videoBitrate = disc->videoBitrate;
    options.maxRate = disc->maxRate;
    options.minRate = disc->minRate;
    options.bufferSize = disc->bufferSize;
    options.sampleRate = disc->sampleRate;
    options.audioBitrate = disc->audioBitrate;
    options.pixelFormat = "yuv420p";
    options.muxerOptions["packetsize"] = disc->packetSize;
    // Only the SVCD entry has none, so its muxer keeps its own rate.
    if (disc->muxRate) {
        options.muxerOptions["muxrate"] = disc->muxRate;
    }
    // The identity of the table entry, not its contents, picks the extra settings.
    if (disc == &kVcd) {
        // VCD audio is always stereo, and the stream starts after the padding packs.
        options.channels = 2;
        options.muxerOptions["preload"] = "440000";
    }
    if (disc == &kSvcd) {
        // SVCD players expect room for scan information in every picture.
        options.videoCodecOptions["scan_offset"] = "1";
    }
    return true;
}

}  // namespace encoder
