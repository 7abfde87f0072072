// Conversions as the program and the profile fragments ask for them, checked with ffprobe.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace enctest {
namespace {

// One conversion to check: the fixture to read, the options passed to the tool, the output name,
// and what ffprobe must report afterwards. An empty codec string means that stream must be absent,
// and the matching size or audio fields are then left unchecked; they are 0 in the table.
struct Case {
    const char* name;
    const char* source;
    std::vector<std::string> options;  // between the input and -sn
    const char* output;
    const char* container;   // part of ffprobe's format_name
    const char* videoCodec;  // "" for none
    const char* audioCodec;  // "" for none
    // Compared with ffprobe's width and height as decimal strings, and only when videoCodec is
    // non-empty.
    int width, height;
    // Compared as strings with ffprobe's sample_rate and channels, and only when audioCodec is
    // non-empty.
    int sampleRate, channels;
};

// The options the program puts before the profile fragment (the start of its command line).
std::vector<std::string> ProgramPrefix(const std::string& source, int videoBits, int audioBits,
                                       int channels, const std::string& aspect,
                                       const std::string& size, int sampleRate) {
    // Keeps the program's order: the input first, then rate and bitrate, audio settings, aspect
    // and size, and -ar last. Any fragment appended afterwards therefore comes later on the
    // command line and can override each of these.
    std::vector<std::string> args = {EncoderPath(), "-y", "-i", source};
    // A video bitrate of 0 or below drops both -r and -b, as an audio-only profile needs.
    if (videoBits > 0) {
        args.insert(args.end(), {"-r", "25", "-b", std::to_string(videoBits)});
    }
    // Audio bitrate and channel count are always emitted, even for a video-heavy profile.
    args.insert(args.end(), {"-ab", std::to_string(audioBits), "-ac", std::to_string(channels)});
    // An empty aspect or size leaves the option out entirely rather than passing an empty value.
    if (!aspect.empty()) {
        args.insert(args.end(), {"-aspect", aspect});
    }
    if (!size.empty()) {
        args.insert(args.end(), {"-s", size});
    }
    // -ar is always the last option of the prefix.
    args.insert(args.end(), {"-ar", std::to_string(sampleRate)});
    return args;
}

class ConvertProfiles : public ::testing::TestWithParam<Case> {};

// Runs one case, then checks the progress output, the container, each stream's codec and
// parameters, the stream count, the duration and what is left in the folder.
TEST_P(ConvertProfiles, OutputHasTheAskedForStreams) {
    const Case& c = GetParam();
    TempDir out;
    const std::string target = out / c.output;
    // The case's options go between the input and -sn, which keeps subtitle streams out of the
    // output so they cannot raise the stream count checked below.
    std::vector<std::string> args = {EncoderPath(), "-y", "-i", MediaFixture(c.source)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"-sn", target});
    const ProcessResult run = RunCommand(args, 120);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The last line is a progress line ending in LF.
    ASSERT_FALSE(run.output.empty());
    // Checking back() means output whose final progress report ends without an LF fails here.
    EXPECT_EQ(run.output.back(), '\n');
    // rfind looks for any "time=" from the end, proving at least one progress report was printed.
    EXPECT_NE(run.output.rfind("time="), std::string::npos);

    const Probe probe(target);
    ASSERT_TRUE(probe.Ok());
    // ffprobe can name one demuxer with several comma-separated names, so the case's container
    // only has to appear inside format_name. This is how both "mp4" and "3gp" can pass.
    EXPECT_NE(probe.Get("format.format_name").find(c.container), std::string::npos)
        << probe.Get("format.format_name");
    const int video = probe.StreamOf("video");
    // *c.videoCodec tests the first character, so an empty string means no video stream is
    // expected.
    if (*c.videoCodec) {
        ASSERT_GE(video, 0);
        EXPECT_EQ(probe.Stream(video, "codec_name"), c.videoCodec);
        // std::to_string turns the int fields into the strings that Stream returns.
        EXPECT_EQ(probe.Stream(video, "width"), std::to_string(c.width));
        EXPECT_EQ(probe.Stream(video, "height"), std::to_string(c.height));
    } else {
        // With no video codec asked for, StreamOf must give -1, meaning no video stream was found.
        EXPECT_EQ(video, -1);
    }
    const int audio = probe.StreamOf("audio");
    if (*c.audioCodec) {
        ASSERT_GE(audio, 0);
        EXPECT_EQ(probe.Stream(audio, "codec_name"), c.audioCodec);
        EXPECT_EQ(probe.Stream(audio, "sample_rate"), std::to_string(c.sampleRate));
        EXPECT_EQ(probe.Stream(audio, "channels"), std::to_string(c.channels));
    } else {
        EXPECT_EQ(audio, -1);
    }
    // Only the two streams, never subtitles or extra tracks (DVD navigation packets are
    // part of the DVD format, not a stream of ours).
    int mediaStreams = 0;
    // Counts every listed stream except DVD navigation packets. In the dvd_target case that extra
    // stream would otherwise make the count three.
    for (int i = 0; i < probe.StreamCount(); ++i) {
        const std::string type = probe.Stream(i, "codec_type");
        mediaStreams += probe.Stream(i, "codec_name") != "dvd_nav_packet" ? 1 : 0;
    }
    // The expected count is one per non-empty codec string: 2 for divx_avi, 1 for mp3_only or
    // silent_source.
    EXPECT_EQ(mediaStreams, (*c.videoCodec ? 1 : 0) + (*c.audioCodec ? 1 : 0));
    // Every output here must carry its length: an AVI whose muxer was never finished, for
    // one, has streams that probe well and no duration at all.
    EXPECT_NEAR(probe.Number("format.duration"), 3.0, 0.5)
        << "format.duration is '" << probe.Get("format.duration") << "'";
    // Nothing but the output is left in the folder.
    EXPECT_EQ(ListFolder(out.Path().string()), std::vector<std::string>{c.output});
}

// The program's prefix for a 500 kb/s video, 128 kb/s stereo, 4:3, 320x240, 44.1 kHz profile.
// These are the same arguments ProgramPrefix(source, 500000, 128000, 2, "1.3333", "320x240",
// 44100) puts after the input.
const std::vector<std::string> kPrefix = {"-r",     "25",      "-b",  "500000",  "-ab",
                                          "128000", "-ac",     "2",   "-aspect", "1.3333",
                                          "-s",     "320x240", "-ar", "44100"};

// base is taken by value, so each case appends its fragment to its own copy and kPrefix stays
// unchanged.
std::vector<std::string> With(std::vector<std::string> base,
                              const std::vector<std::string>& fragment) {
    base.insert(base.end(), fragment.begin(), fragment.end());
    return base;
}

// Each case's name becomes the test's suffix, so names must be unique and made of letters, digits
// and underscores. In vcd_target, the -target given after -ac 1 sets stereo, so 2 channels are
// expected. In mkv_from_5_1, the prefix's -ac 2 must bring the 5.1 fixture down to stereo.
INSTANTIATE_TEST_SUITE_P(
    Formats, ConvertProfiles,
    ::testing::Values(
        Case{"divx_avi", "clip.mp4",
             With(kPrefix, {"-vcodec", "mpeg4", "-vtag", "DIVX", "-acodec", "libmp3lame"}),
             "out.avi", "avi", "mpeg4", "mp3", 320, 240, 44100, 2},
        Case{"xvid_avi", "clip.mkv", With(kPrefix, {"-vcodec", "libxvid", "-acodec", "libmp3lame"}),
             "out.avi", "avi", "mpeg4", "mp3", 320, 240, 44100, 2},
        Case{"h264_mp4", "clip.avi",
             With(kPrefix, {"-vcodec", "libx264", "-profile:v", "baseline", "-level", "30",
                            "-preset", "veryfast", "-acodec", "aac", "-f", "mp4"}),
             "out.mp4", "mp4", "h264", "aac", 320, 240, 44100, 2},
        Case{"wmv", "clip.avi", With(kPrefix, {"-vcodec", "wmv2", "-acodec", "wmav2"}), "out.wmv",
             "asf", "wmv2", "wmav2", 320, 240, 44100, 2},
        Case{"flv", "clip.mov",
             With(kPrefix, {"-vcodec", "flv", "-acodec", "libmp3lame", "-ar", "22050"}), "out.flv",
             "flv", "flv1", "mp3", 320, 240, 22050, 2},
        Case{"h263_3gp",
             "clip.avi",
             {"-r", "25", "-b", "200000", "-ab", "12200", "-ac", "1", "-s", "176x144", "-ar",
              "8000", "-vcodec", "h263", "-acodec", "libopencore_amrnb"},
             "out.3gp",
             "3gp",
             "h263",
             "amr_nb",
             176,
             144,
             8000,
             1},
        // The fragment's -ar and -ac come last and win over the program's.
        Case{"real", "clip.wmv",
             With(kPrefix, {"-vcodec", "rv20", "-acodec", "real_144", "-ar", "8000", "-ac", "1"}),
             "out.rm", "rm", "rv20", "ra_144", 320, 240, 8000, 1},
        Case{"mkv_from_5_1", "clip_5ch.mkv",
             With(kPrefix, {"-vcodec", "libx264", "-preset", "ultrafast", "-acodec", "libvorbis"}),
             "out.mkv", "matroska", "h264", "vorbis", 320, 240, 44100, 2},
        Case{"mov", "clip.flv", With(kPrefix, {"-vcodec", "mpeg4", "-acodec", "aac", "-f", "mov"}),
             "out.mov", "mov", "mpeg4", "aac", 320, 240, 44100, 2},
        Case{"mpeg1", "clip.rm", With(kPrefix, {"-vcodec", "mpeg1video", "-acodec", "mp2"}),
             "out.mpg", "mpeg", "mpeg1video", "mp2", 320, 240, 44100, 2},
        Case{"transport_stream", "clip.3gp",
             With(kPrefix, {"-vcodec", "mpeg2video", "-acodec", "mp2", "-f", "mpegts"}), "out.ts",
             "mpegts", "mpeg2video", "mp2", 320, 240, 44100, 2},
        Case{"dvd_target",
             "clip.avi",
             {"-ac", "2", "-target", "pal-dvd"},
             "out.vob",
             "mpeg",
             "mpeg2video",
             "ac3",
             720,
             576,
             48000,
             2},
        Case{"vcd_target",
             "clip.ts",
             {"-ac", "1", "-target", "ntsc-vcd"},
             "out.mpg",
             "mpeg",
             "mpeg1video",
             "mp2",
             352,
             240,
             44100,
             2},
        Case{"mp3_only",
             "clip.avi",
             {"-ab", "128000", "-ac", "2", "-ar", "44100", "-acodec", "libmp3lame"},
             "out.mp3",
             "mp3",
             "",
             "mp3",
             0,
             0,
             44100,
             2},
        Case{"wav_mono",
             "clip.mp4",
             {"-ab", "128000", "-ac", "1", "-ar", "22050"},
             "out.wav",
             "wav",
             "",
             "pcm_s16le",
             0,
             0,
             22050,
             1},
        Case{"m4a",
             "clip.wmv",
             {"-ab", "96000", "-ac", "2", "-ar", "44100", "-vn", "-acodec", "aac", "-f", "mp4"},
             "out.m4a",
             "mp4",
             "",
             "aac",
             0,
             0,
             44100,
             2},
        Case{"ogg",
             "audio.mp3",
             {"-ab", "128000", "-ac", "2", "-ar", "44100", "-acodec", "libvorbis"},
             "out.ogg",
             "ogg",
             "",
             "vorbis",
             0,
             0,
             44100,
             2},
        // libvorbis takes at most about 240 kb/s for one channel at 44.1 kHz.
        Case{"ogg_mono_at_the_highest_rate",
             "audio.mp3",
             {"-ab", "320000", "-ac", "1", "-ar", "44100", "-acodec", "libvorbis"},
             "out.ogg",
             "ogg",
             "",
             "vorbis",
             0,
             0,
             44100,
             1},
        Case{"amr",
             "audio.wav",
             {"-ab", "12200", "-ac", "1", "-ar", "8000"},
             "out.amr",
             "amr",
             "",
             "amr_nb",
             0,
             0,
             8000,
             1},
        Case{"ac3",
             "clip_5ch.mkv",
             {"-ab", "192000", "-ac", "2", "-ar", "48000"},
             "out.ac3",
             "ac3",
             "",
             "ac3",
             0,
             0,
             48000,
             2},
        Case{"wma",
             "clip.mpg",
             {"-ab", "64000", "-ac", "2", "-ar", "44100", "-vn", "-acodec", "wmav2"},
             "out.wma",
             "asf",
             "",
             "wmav2",
             0,
             0,
             44100,
             2},
        Case{"aiff",
             "clip.mov",
             {"-ac", "2", "-ar", "44100"},
             "out.aiff",
             "aiff",
             "",
             "pcm_s16be",
             0,
             0,
             44100,
             2},
        Case{"silent_source", "video_only.avi",
             With(kPrefix, {"-vcodec", "mpeg4", "-acodec", "libmp3lame"}), "out.avi", "avi",
             "mpeg4", "", 320, 240, 0, 0},
        Case{"picture_free_source", "audio.mp3",
             With(kPrefix, {"-vcodec", "mpeg4", "-acodec", "libmp3lame"}), "out.avi", "avi", "",
             "mp3", 0, 0, 44100, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Convert, AspectAndFrameRateOfTheProgramsLine) {
    TempDir out;
    const std::string target = out / "wide.mp4";
    auto args =
        ProgramPrefix(MediaFixture("clip.avi"), 600000, 128000, 2, "1.7778", "640x360", 44100);
    args.insert(args.end(), {"-vcodec", "mpeg4", "-acodec", "aac", "-sn", target});
    const ProcessResult run = RunCommand(args, 60);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Probe probe(target);
    const int video = probe.StreamOf("video");
    ASSERT_GE(video, 0);
    EXPECT_EQ(probe.Stream(video, "display_aspect_ratio"), "16:9");
    EXPECT_EQ(probe.Stream(video, "r_frame_rate"), "25/1");
}

// The picture is 640x360, which is 16:9 in pixels, shown at 4:3. The sample aspect must therefore
// be (4/3)/(16/9) = 3:4 for display_aspect_ratio to read 4:3.
TEST(Convert, AspectDiffersFromThePictureSize) {
    // A 4:3 picture stored as 640x360 must keep its 4:3 shape through the sample aspect.
    TempDir out;
    const std::string target = out / "anamorphic.avi";
    auto args =
        ProgramPrefix(MediaFixture("clip.mp4"), 600000, 128000, 2, "1.3333", "640x360", 44100);
    args.insert(args.end(), {"-vcodec", "mpeg4", "-acodec", "libmp3lame", "-sn", target});
    const ProcessResult run = RunCommand(args, 60);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Probe probe(target);
    const int video = probe.StreamOf("video");
    ASSERT_GE(video, 0);
    EXPECT_EQ(probe.Stream(video, "display_aspect_ratio"), "4:3");
}

// Decodes every frame of the first video stream (-count_frames) to count them. It returns -1 when
// ffprobe fails, and atoi gives 0 for empty output.
int CountVideoFrames(const std::string& file) {
    const ProcessResult run =
        RunCommand({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                    "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file},
                   60);
    return run.exitCode == 0 ? std::atoi(run.output.c_str()) : -1;
}

TEST(Convert, EveryPictureArrivesIncludingTheLast) {
    TempDir out;
    const std::string target = out / "all.mp4";
    const ProcessResult run = RunCommand({EncoderPath(), "-y", "-i", MediaFixture("clip.mp4"), "-r",
                                          "25", "-vcodec", "mpeg4", "-acodec", "aac", target},
                                         60);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The counts must match exactly, so a final picture lost when the encoder is flushed at the
    // end fails here.
    EXPECT_EQ(CountVideoFrames(target), CountVideoFrames(MediaFixture("clip.mp4")));

    // A single picture is a one-frame video, not "nothing decoded".
    const std::string still = out / "still.jpg";
    // ffmpeg itself cuts a one-frame JPEG from a fixture to serve as the still source.
    ASSERT_EQ(RunCommand({"ffmpeg", "-v", "error", "-nostdin", "-i", MediaFixture("clip.avi"),
                          "-frames:v", "1", still})
                  .exitCode,
              0);
    const std::string movie = out / "still.avi";
    // The JPEG has one picture and no audio, so only a video codec is given.
    const ProcessResult single =
        RunCommand({EncoderPath(), "-y", "-i", still, "-vcodec", "mpeg4", movie}, 60);
    ASSERT_EQ(single.exitCode, 0) << single.output;
    // The still must come out as exactly one frame; 0 or -1 would mean nothing was decoded or
    // ffprobe failed.
    EXPECT_EQ(CountVideoFrames(movie), 1);
}

TEST(Convert, SizesBecomeWhatTheEncoderTakes) {
    // 4:2:0 encoders refuse odd sizes, RealVideo 2 sizes that are not multiples of 4; the
    // original size of a source (854x480 is common) may well be either.
    struct SizeCase {
        const char* output;
        std::vector<std::string> codecs;
        const char* size;
        const char* width;
        const char* height;
    };
    // 321x241 must lose one pixel on each odd side, giving 320x240. 854x482 must drop to the
    // multiples of 4 below, giving 852x480 (854/4 = 213.5, 482/4 = 120.5).
    const SizeCase cases[] = {
        {"odd.mp4",
         {"-vcodec", "libx264", "-preset", "ultrafast", "-acodec", "aac"},
         "321x241",
         "320",
         "240"},
        {"wide.rm", {"-vcodec", "rv20", "-acodec", "ac3"}, "854x482", "852", "480"},
    };
    for (const SizeCase& c : cases) {
        // A fresh TempDir for each case, so every output lands in an empty folder.
        TempDir out;
        const std::string target = out / c.output;
        std::vector<std::string> args = {EncoderPath(), "-y",  "-i", MediaFixture("clip.avi"),
                                         "-s",          c.size};
        args.insert(args.end(), c.codecs.begin(), c.codecs.end());
        args.push_back(target);
        const ProcessResult run = RunCommand(args, 60);
        ASSERT_EQ(run.exitCode, 0) << c.output << ": " << run.output;
        const Probe probe(target);
        EXPECT_EQ(probe.Stream(probe.StreamOf("video"), "width"), c.width) << c.output;
        EXPECT_EQ(probe.Stream(probe.StreamOf("video"), "height"), c.height) << c.output;
    }
}

TEST(Convert, GrainyFilmFitsRealMediaPackets) {
    // The RealMedia muxer stores no packet above 64 kB; the first keyframe of a grainy film at
    // the RealMedia profile's best rate for 720x576 (3.6 Mbit/s) comes to about 100 kB.
    TempDir out;
    const std::string source = out / "grain.mpg";
    // A one-second 720x576 source with heavy temporal and uniform noise, stored at high quality so
    // the grain survives into the source.
    const ProcessResult made =
        RunCommand({"ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                    "testsrc2=size=720x576:rate=25:duration=1,noise=alls=24:allf=t+u", "-c:v",
                    "mpeg2video", "-q:v", "2", source},
                   60);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string target = out / "grain.rm";
    // -f rm with rv20 at 3.6 Mbit/s reproduces the profile's best RealMedia setting for 720x576.
    const ProcessResult run =
        RunCommand({EncoderPath(), "-y", "-i", source, "-r", "25", "-b", "3600000", "-s", "720x576",
                    "-f", "rm", "-vcodec", "rv20", target},
                   60);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const ProcessResult packets =
        RunCommand({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                    "packet=size", "-of", "csv=p=0", target});
    std::istringstream sizes(packets.output);
    int pictures = 0;
    // Reads one packet size per line. The loop ends at end of output or at the first token that is
    // not an integer, and counts the sizes read as pictures.
    for (int size = 0; sizes >> size; ++pictures)
        EXPECT_LE(size, 65535);
    // 25 packets for one second at 25 fps, so no picture was dropped to make the packets fit.
    EXPECT_EQ(pictures, 25);
    // Decoding the whole file must print nothing at error level.
    EXPECT_EQ(RunCommand({"ffmpeg", "-v", "error", "-i", target, "-f", "null", "-"}).output, "");
}

// H.263 takes only fixed picture sizes, so 320x240 must make the tool exit with 1.
TEST(Convert, EncoderRefusalIsExplainedOnOneLine) {
    TempDir out;
    const ProcessResult run = RunCommand({EncoderPath(), "-y", "-i", MediaFixture("clip.avi"), "-s",
                                          "320x240", "-vcodec", "h263", out / "bad.3gp"},
                                         60);
    EXPECT_EQ(run.exitCode, 1);
    // The message must name the codec that refused, along with the size it would take.
    EXPECT_NE(run.output.find("h263"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("176x144"), std::string::npos) << run.output;  // the library's why
    // The first LF must be the last character, so the message is exactly one line. For empty
    // output both sides would be npos, but the two searches above already fail in that case.
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    // A refused conversion must leave no partial output behind.
    EXPECT_TRUE(ListFolder(out.Path().string()).empty());
}

TEST(Convert, DurationLimitCutsBothStreams) {
    TempDir out;
    const std::string target = out / "cut.avi";
    const ProcessResult run =
        RunCommand({EncoderPath(), "-y", "-i", MediaFixture("clip.mp4"), "-t", "00:00:02",
                    "-vcodec", "mpeg4", "-acodec", "libmp3lame", target},
                   60);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Probe probe(target);
    // The 0.15 s margin allows for the frame and audio-frame granularity at the cut.
    EXPECT_NEAR(probe.Number("format.duration"), 2.0, 0.15);
    for (const char* type : {"video", "audio"}) {
        const int s = probe.StreamOf(type);
        ASSERT_GE(s, 0);
        // Each stream's own duration is checked too, in the same dotted key form as
        // format.duration with the stream index inside. This way one stream running past the cut
        // is caught even when the container duration looks right.
        EXPECT_NEAR(probe.Number("streams.stream." + std::to_string(s) + ".duration"), 2.0, 0.15)
            << type;
    }
}

TEST(Convert, AnExistingOutputIsNeverReplaced) {
    TempDir out;
    // The file is written and closed inside its own block, so it is complete on disk before either
    // run.
    const std::string target = out / "taken.avi";
    { std::ofstream(target) << "keep me"; }
    // -y, which the program always gives, does not make it replaceable either.
    for (const bool overwrite : {false, true}) {
        std::vector<std::string> args = {EncoderPath(), "-i",    MediaFixture("clip.avi"),
                                         "-vcodec",     "mpeg4", target};
        if (overwrite) {
            // args.begin() + 1 puts -y before -i, where the program places it.
            args.insert(args.begin() + 1, "-y");
        }
        const ProcessResult refused = RunCommand(args, 30);
        EXPECT_EQ(refused.exitCode, 1);
        // The refusal is exactly the target path, " already exists" and one LF.
        EXPECT_EQ(refused.output, target + " already exists\n");
        std::ifstream kept(target);
        std::string content((std::istreambuf_iterator<char>(kept)), {});
        EXPECT_EQ(content, "keep me");
        // The folder must still hold only the original file, with no temporary or partial output
        // beside it.
        EXPECT_EQ(ListFolder(out.Path().string()), std::vector<std::string>{"taken.avi"});
    }
}

TEST(Convert, NamesWithSpacesAndNoExtensionFormat) {
    TempDir out;
    // The space must reach the tool inside a single argument. The .mkv extension alone, with no
    // -f, has to choose Matroska.
    const std::string target = out / "my clip.mkv";
    const ProcessResult run = RunCommand({EncoderPath(), "-y", "-i", MediaFixture("clip.avi"),
                                          "-vcodec", "mpeg4", "-acodec", "libvorbis", target},
                                         60);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(Probe(target).Get("format.format_name").find("matroska"), std::string::npos);

    // Without an extension, -f flv alone has to choose the container, and format_name must be
    // exactly "flv".
    const std::string bare = out / "noextension";
    const ProcessResult named =
        RunCommand({EncoderPath(), "-y", "-i", MediaFixture("clip.avi"), "-f", "flv", "-acodec",
                    "libmp3lame", "-ar", "44100", bare},
                   60);
    ASSERT_EQ(named.exitCode, 0) << named.output;
    EXPECT_EQ(Probe(bare).Get("format.format_name"), "flv");
}

}  // namespace
}  // namespace enctest
