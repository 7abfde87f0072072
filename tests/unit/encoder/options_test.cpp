/*
 * Checks ParseOptions, which takes a command line already split into words and returns ok, an
 * error text and the filled EncoderOptions. The cases map ffmpeg-style flags to fields, and show
 * that a repeated option keeps its last value and that a value may start with a minus. They also
 * cover bit rates scaled by k or M, durations as a clock or as seconds, and disc targets that fill
 * many fields but stay open to later options. Unknown options, bad values and incomplete lines
 * must fail with an error text. MustParse and ErrorOf assert the outcome and return the part the
 * test inspects.
 */
#include "encoder/options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using encoder::EncoderOptions;
using encoder::ParseOptions;

// Splits on any run of whitespace, so the doubled spaces in the lines below vanish and no single
// word can hold a space.
std::vector<std::string> Split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// A failed parse is reported with the line and its error, but the test still continues with
// whatever options the result holds.
EncoderOptions MustParse(const std::string& line) {
    const auto result = ParseOptions(Split(line));
    EXPECT_TRUE(result.ok) << line << ": " << result.error;
    return result.options;
}

// Returns the error text so callers can look for a phrase in it; a line that parses is reported as
// a failure.
std::string ErrorOf(const std::string& line) {
    const auto result = ParseOptions(Split(line));
    EXPECT_FALSE(result.ok) << line;
    return result.error;
}

TEST(Options, ReadsTheProgramsConversionLine) {
    const EncoderOptions o = MustParse(
        "-y  -i clip.avi -r 25 -b 1000000 -ab 128000 -ac 2 -aspect 1.3333 -s 640x480 "
        " -ar 44100  -vcodec mpeg4 -vtag DIVX -acodec libmp3lame -f avi -sn out.avi");
    EXPECT_TRUE(o.overwrite);
    EXPECT_EQ(o.input, "clip.avi");
    // out.avi is the only word that neither is an option nor follows one, so it becomes the
    // output.
    EXPECT_EQ(o.output, "out.avi");
    ASSERT_TRUE(o.frameRate);
    EXPECT_EQ(av_cmp_q(*o.frameRate, AVRational{25, 1}), 0);
    EXPECT_EQ(o.videoBitrate, 1000000);
    EXPECT_EQ(o.audioBitrate, 128000);
    EXPECT_EQ(o.channels, 2);
    ASSERT_TRUE(o.aspect);
    EXPECT_EQ(o.aspect->num, 4);  // 1.3333 is meant as 4:3
    EXPECT_EQ(o.aspect->den, 3);
    ASSERT_TRUE(o.size);
    EXPECT_EQ(o.size->width, 640);
    EXPECT_EQ(o.size->height, 480);
    EXPECT_EQ(o.sampleRate, 44100);
    EXPECT_EQ(o.videoCodec, "mpeg4");
    EXPECT_EQ(o.videoTag, "DIVX");
    EXPECT_EQ(o.audioCodec, "libmp3lame");
    EXPECT_EQ(o.format, "avi");
    EXPECT_TRUE(o.noSubtitles);
}

TEST(Options, WithoutOutputItIsAReport) {
    const EncoderOptions o = MustParse("-i clip.avi");
    EXPECT_EQ(o.input, "clip.avi");
    EXPECT_TRUE(o.output.empty());
    // The input word is kept exactly as given, asterisks, colons and slashes included.
    EXPECT_EQ(MustParse("-i vts://01*1*2*0x80*0*/D:").input, "vts://01*1*2*0x80*0*/D:");
}

TEST(Options, TheLastOfARepeatedOptionWins) {
    // The profile fragment follows -ac, -s and -ar and must be able to override them.
    const EncoderOptions o = MustParse(
        "-i a.avi -ac 2 -s 640x480 -ar 44100 -acodec real_144 -ar 8000 -ac 1 -s 176x144 "
        "-r 25 -r 15 o.rm");
    // -ar 8000, -ac 1 and -s 176x144 come after -ar 44100, -ac 2 and -s 640x480, and -r 15 after
    // -r 25, so the later values are the ones kept.
    EXPECT_EQ(o.sampleRate, 8000);
    EXPECT_EQ(o.channels, 1);
    EXPECT_EQ(o.size->width, 176);
    EXPECT_EQ(av_cmp_q(*o.frameRate, AVRational{15, 1}), 0);
}

TEST(Options, ValuesMayStartWithAMinus) {
    // The word after -strict is taken as its value even when it starts with a minus; strict is
    // kept as text, while -bf -1 is stored as the number -1.
    EXPECT_EQ(MustParse("-i a.avi -strict -2 -acodec aac o.mp4").strict, "-2");
    EXPECT_EQ(MustParse("-i a.avi -strict experimental o.mp4").strict, "experimental");
    EXPECT_EQ(MustParse("-i a.avi -bf -1 o.mp4").bFrames, -1);
}

TEST(Options, ReadsTheProfileFragmentOptions) {
    const EncoderOptions o = MustParse(
        "-i a.avi -vcodec libx264 -profile:v baseline -level 30 -preset fast -pix_fmt yuv420p "
        "-g 250 -bf 0 -qmin 10 -qmax 51 -maxrate 768k -minrate 0 -bufsize 2M -threads auto "
        "-atag 0x55 -vn -acodec aac out.mp4");
    EXPECT_EQ(o.profile, "baseline");
    EXPECT_EQ(o.level, "30");
    EXPECT_EQ(o.preset, "fast");
    EXPECT_EQ(o.pixelFormat, "yuv420p");
    EXPECT_EQ(o.gopSize, 250);
    EXPECT_EQ(o.bFrames, 0);
    EXPECT_EQ(o.qmin, 10);
    EXPECT_EQ(o.qmax, 51);
    // The k and M suffixes scale by 1000 and 1000000, not 1024, so 768k gives 768000 and 2M gives
    // 2000000.
    EXPECT_EQ(o.maxRate, 768000);
    EXPECT_EQ(o.minRate, 0);
    EXPECT_EQ(o.bufferSize, 2000000);
    // -threads auto is stored as 0.
    EXPECT_EQ(o.threads, 0);
    EXPECT_EQ(o.audioTag, "0x55");
    EXPECT_TRUE(o.noVideo);
    EXPECT_FALSE(o.noAudio);
    EXPECT_TRUE(MustParse("-i a.avi -an o.avi").noAudio);
    EXPECT_EQ(MustParse("-i a.avi -chunks off o.avi").chunkInstances, 1);
    EXPECT_EQ(MustParse("-i a.avi -chunks 3 o.avi").chunkInstances, 3);
    // -chunks auto leaves chunkInstances empty and so undoes the earlier -chunks 3; off gives 1
    // and a number gives itself.
    EXPECT_FALSE(MustParse("-i a.avi -chunks 3 -chunks auto o.avi").chunkInstances);
    EXPECT_EQ(MustParse("-i a.avi -cores 1 o.avi").cores, 1);
}

TEST(Options, ReadsDurationsAsClockOrSeconds) {
    // The clock form is hours:minutes:seconds with an optional fraction: 00:01:05 is 65 s, or
    // 65000000 µs, and 01:00:00.5 is 3600.5 s, or 3600500000 µs; 7.25 alone is read as seconds.
    EXPECT_EQ(MustParse("-i a -t 00:01:05 o.avi").durationLimitUs, 65000000);
    EXPECT_EQ(MustParse("-i a -t 01:00:00.5 o.avi").durationLimitUs, 3600500000LL);
    EXPECT_EQ(MustParse("-i a -t 7.25 o.avi").durationLimitUs, 7250000);
}

TEST(Options, RefusesWhatItDoesNotKnow) {
    EXPECT_NE(ErrorOf("-i a.avi -foo 3 o.avi").find("unknown option -foo"), std::string::npos);
    EXPECT_NE(ErrorOf("-i a.avi -vcodec nosuchcodec o.avi").find("nosuchcodec"), std::string::npos);
    // Each name must belong to an encoder of the matching kind: libmp3lame is refused for -vcodec
    // and mpeg4 for -acodec.
    EXPECT_NE(ErrorOf("-i a.avi -vcodec libmp3lame o.avi").find("not a video"), std::string::npos);
    EXPECT_NE(ErrorOf("-i a.avi -acodec mpeg4 o.avi").find("not a audio"), std::string::npos);
    EXPECT_FALSE(ErrorOf("-i a.avi -f nosuchformat o.avi").empty());
    EXPECT_FALSE(ErrorOf("-i a.avi -pix_fmt nosuch o.avi").empty());
    EXPECT_FALSE(ErrorOf("-i a.avi -target pal-laserdisc o.mpg").empty());
    EXPECT_FALSE(ErrorOf("-i a.avi -target secam-dvd o.mpg").empty());
}

TEST(Options, RefusesBadValues) {
    // Each line holds one bad value: a word where a number belongs, a negative, a zero count, size
    // or rate, a fraction where a whole sample rate is needed, a size without a height, an aspect
    // with a zero part, a tag longer than four characters, or a chunk count of 9 or "on".
    for (const char* line :
         {"-i a -b fast o.avi",       "-i a -b -5 o.avi",         "-i a -ab 12q o.avi",
          "-i a -ac 0 o.avi",         "-i a -ac two o.avi",       "-i a -ar 44.1 o.avi",
          "-i a -s 640 o.avi",        "-i a -s 0x480 o.avi",      "-i a -s 640x-4 o.avi",
          "-i a -aspect 0 o.avi",     "-i a -aspect 4:0 o.avi",   "-i a -aspect wide o.avi",
          "-i a -t soon o.avi",       "-i a -t -3 o.avi",         "-i a -r 0 o.avi",
          "-i a -r fast o.avi",       "-i a -g x o.avi",          "-i a -threads many o.avi",
          "-i a -strict loose o.avi", "-i a -vtag TOOLONG o.avi", "-i a -chunks 9 o.avi",
          "-i a -chunks on o.avi"}) {
        EXPECT_FALSE(ErrorOf(line).empty()) << line;
    }
}

TEST(Options, RefusesIncompleteLines) {
    // -b is the last word, so it has no value to take.
    EXPECT_NE(ErrorOf("-i a.avi -b").find("needs a value"), std::string::npos);
    EXPECT_NE(ErrorOf("o.avi").find("no input"), std::string::npos);
    EXPECT_NE(ErrorOf("-i a.avi -i b.avi o.avi").find("one input"), std::string::npos);
    EXPECT_NE(ErrorOf("-i a.avi o.avi p.avi").find("more than one output"), std::string::npos);
    // -vn together with -an is expected to be refused.
    EXPECT_FALSE(ErrorOf("-i a.avi -vn -an o.avi").empty());
}

TEST(Options, ScaledNumbers) {
    // k multiplies by 1000 and M by 1000000, and a fraction may come before the suffix, so 12.2k
    // gives 12200. An empty text, a bare suffix, letters after the suffix and a leading minus give
    // no value.
    EXPECT_EQ(encoder::ParseScaledNumber("128000"), 128000);
    EXPECT_EQ(encoder::ParseScaledNumber("128k"), 128000);
    EXPECT_EQ(encoder::ParseScaledNumber("1.5M"), 1500000);
    EXPECT_EQ(encoder::ParseScaledNumber("12.2k"), 12200);
    EXPECT_FALSE(encoder::ParseScaledNumber(""));
    EXPECT_FALSE(encoder::ParseScaledNumber("k"));
    EXPECT_FALSE(encoder::ParseScaledNumber("12kb"));
    EXPECT_FALSE(encoder::ParseScaledNumber("-1"));
}

TEST(Options, DiscTargetsSetTheStandardParameters) {
    // The -ac 1 given before the target is overridden; the target also fills in the format,
    // codecs, size, rate, bit rates and the muxer's packetsize.
    const EncoderOptions pal = MustParse("-i a.avi -ac 1 -target pal-vcd o.mpg");
    EXPECT_EQ(pal.format, "vcd");
    EXPECT_EQ(pal.videoCodec, "mpeg1video");
    EXPECT_EQ(pal.audioCodec, "mp2");
    EXPECT_EQ(pal.size->width, 352);
    EXPECT_EQ(pal.size->height, 288);
    EXPECT_EQ(av_cmp_q(*pal.frameRate, AVRational{25, 1}), 0);
    EXPECT_EQ(pal.videoBitrate, 1150000);
    EXPECT_EQ(pal.sampleRate, 44100);
    EXPECT_EQ(pal.audioBitrate, 224000);
    EXPECT_EQ(pal.channels, 2);  // VCD sound is always stereo
    EXPECT_EQ(pal.muxerOptions.at("packetsize"), "2324");

    const EncoderOptions ntsc = MustParse("-i a.avi -target ntsc-svcd o.mpg");
    EXPECT_EQ(ntsc.videoCodec, "mpeg2video");
    EXPECT_EQ(ntsc.size->width, 480);
    EXPECT_EQ(ntsc.size->height, 480);
    // The NTSC rate is expected as exactly 30000/1001, not 30.
    EXPECT_EQ(av_cmp_q(*ntsc.frameRate, AVRational{30000, 1001}), 0);
    EXPECT_EQ(ntsc.gopSize, 18);
    EXPECT_EQ(ntsc.videoCodecOptions.at("scan_offset"), "1");

    const EncoderOptions dvd = MustParse("-i a.avi -ac 2 -target pal-dvd o.vob");
    EXPECT_EQ(dvd.format, "dvd");
    EXPECT_EQ(dvd.audioCodec, "ac3");
    EXPECT_EQ(dvd.size->width, 720);
    EXPECT_EQ(dvd.size->height, 576);
    EXPECT_EQ(dvd.sampleRate, 48000);
    EXPECT_EQ(dvd.maxRate, 9000000);
    // Muxer options are kept as text, so the DVD mux rate is compared as the string "10080000".
    EXPECT_EQ(dvd.muxerOptions.at("muxrate"), "10080000");

    // Options after the target still override it.
    EXPECT_EQ(MustParse("-i a.avi -target ntsc-dvd -b 4000000 o.vob").videoBitrate, 4000000);
}

}  // namespace
