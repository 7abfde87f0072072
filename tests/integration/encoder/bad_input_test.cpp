// Bad sources, bad command lines and unwritable outputs end quickly with a reason and a
// failure status, and leave no output behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "test_support.h"

namespace enctest {
namespace {

// Checks the marks of a clean failure: no timeout, a nonzero exit without a signal, under ten
// seconds, output that names the given text, and an empty output folder. Because of the folder
// check, a run that wrote a file and then failed still fails here.
void ExpectCleanFailure(const ProcessResult& run, const std::string& folder,
                        const std::string& mention) {
    EXPECT_FALSE(run.timedOut);
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.signal, 0) << "crashed";
    EXPECT_LT(run.seconds, 10);
    // One line saying why.
    std::string text = run.output;
    // Trailing line ends are dropped first, so one message ending in \n or \r\n counts as a single
    // line, while any inner line break fails the check below.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(mention), std::string::npos) << run.output;
    // A report-less failure must not look like a media file to the program.
    EXPECT_EQ(run.output.find("Duration:"), std::string::npos);
    EXPECT_TRUE(ListFolder(folder).empty()) << "left behind: " << ListFolder(folder).front();
}

class BadInput : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test gets fresh source and output folders, so files from another test cannot affect
        // the folder checks.
        sources_ = std::make_unique<TempDir>();
        out_ = std::make_unique<TempDir>();
    }
    std::string Source(const std::string& name, const std::string& content) {
        const std::string path = *sources_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Copies at most the given number of leading bytes of a media fixture; a shorter fixture is
    // copied whole because the string is cut back to what was read.
    std::string Truncated(const std::string& fixture, size_t bytes) {
        std::ifstream in(MediaFixture(fixture), std::ios::binary);
        std::string data(bytes, '\0');
        in.read(data.data(), static_cast<std::streamsize>(bytes));
        data.resize(static_cast<size_t>(in.gcount()));
        return Source("cut_" + fixture, data);
    }
    // Runs a full encode into the output folder with a 30-second limit; the output name defaults
    // to out.avi.
    ProcessResult Convert(const std::string& source, const std::string& output = "out.avi") {
        return RunCommand({EncoderPath(), "-y",         "-i",  source,        "-r",      "25",
                           "-b",          "500000",     "-ab", "128000",      "-ac",     "2",
                           "-s",          "320x240",    "-ar", "44100",       "-vcodec", "mpeg4",
                           "-acodec",     "libmp3lame", "-sn", *out_ / output},
                          30);
    }
    std::string OutFolder() const { return out_->Path().string(); }

    std::unique_ptr<TempDir> sources_;
    std::unique_ptr<TempDir> out_;
};

TEST_F(BadInput, MissingFile) {
    ExpectCleanFailure(Convert(*sources_ / "nothere.avi"), OutFolder(), "No such file");
    ExpectCleanFailure(RunCommand({EncoderPath(), "-i", *sources_ / "nothere.avi"}, 30),
                       OutFolder(), "No such file");
}

TEST_F(BadInput, EmptyFile) {
    const std::string empty = Source("empty.avi", "");
    ExpectCleanFailure(Convert(empty), OutFolder(), "empty.avi");
    ExpectCleanFailure(RunCommand({EncoderPath(), "-i", empty}, 30), OutFolder(), "empty.avi");
}

TEST_F(BadInput, TextFileNamedAvi) {
    const std::string text = Source("notes.avi", "Shopping list:\r\n- milk\r\n- Video: x\r\n");
    ExpectCleanFailure(Convert(text), OutFolder(), "notes.avi");
    ExpectCleanFailure(RunCommand({EncoderPath(), "-i", text}, 30), OutFolder(), "notes.avi");
}

TEST_F(BadInput, TruncatedFile) {
    // An MP4 whose index was at its end, cut before it: nothing to decode.
    const std::string cut = Truncated("clip.mp4", 20000);
    ExpectCleanFailure(Convert(cut), OutFolder(), "cut_clip.mp4");
    // Random bytes after a valid start are no media either.
    ExpectCleanFailure(Convert(Source("noise.mpg", std::string(4096, '\x5a'))), OutFolder(),
                       "noise.mpg");
}

// Moves the clock of every FLV tag from the given one on (or only that tag) by deltaMs.
std::string ShiftFlvClock(std::string flv, int fromTag, uint32_t deltaMs, bool onlyOne) {
    // The tags follow the 9-byte FLV header and a 4-byte back-pointer. Each tag has an 11-byte
    // header (type, 3-byte size, 3-byte low time stamp, 1 extended byte, 3-byte stream id), then
    // its data, then a 4-byte back-pointer.
    size_t pos = 9 + 4;  // file header, first back-pointer
    // The loop stops once a whole tag header no longer fits, so every byte touched below lies
    // inside the string even if the last tag's data is cut short.
    for (int tag = 0; pos + 11 <= flv.size(); ++tag) {
        auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(flv[i])); };
        const uint32_t size = byte(pos + 1) << 16 | byte(pos + 2) << 8 | byte(pos + 3);
        if (tag >= fromTag && (!onlyOne || tag == fromTag)) {
            // The time stamp is rebuilt with the extended byte as its top eight bits, and the sum
            // wraps modulo 2^32. Adding three hours (10,800,000 ms) to 2,000 ms gives 10,802,000,
            // which is below 2^24, so the extended byte stays 0.
            uint32_t ms =
                byte(pos + 7) << 24 | byte(pos + 4) << 16 | byte(pos + 5) << 8 | byte(pos + 6);
            ms += deltaMs;
            flv[pos + 4] = static_cast<char>(ms >> 16);
            flv[pos + 5] = static_cast<char>(ms >> 8);
            flv[pos + 6] = static_cast<char>(ms);
            flv[pos + 7] = static_cast<char>(ms >> 24);
        }
        pos += 11 + size + 4;
    }
    return flv;
}

TEST_F(BadInput, ClockJumpsDoNotBecomeHoursOfVideo) {
    std::ifstream in(MediaFixture("clip.flv"), std::ios::binary);
    const std::string flv((std::istreambuf_iterator<char>(in)), {});
    const uint32_t threeHours = 3 * 3600 * 1000;
    // A clock that restarts three hours on, and a single damaged time stamp.
    for (const bool onlyOne : {false, true}) {
        const std::string source = Source(onlyOne ? "spike.flv" : "restart.flv",
                                          ShiftFlvClock(flv, 60, threeHours, onlyOne));
        // Removing the previous round's output keeps a stale file from being probed.
        fs::remove(*out_ / "out.avi");
        const ProcessResult run = Convert(source);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_LT(run.seconds, 20);
        // A three-hour jump taken at face value would give hours of output; the result must stay
        // within half a second of three seconds.
        EXPECT_NEAR(Probe(*out_ / "out.avi").Number("format.duration"), 3.0, 0.5) << source;
    }
}

TEST_F(BadInput, OverloudFloatSoundDoesNotAbortTheEncoder) {
    // Float samples far beyond full scale make LAME abort the process on an assertion.
    const std::string loud = *sources_ / "loud.wav";
    // ffmpeg writes three seconds of 32-bit float noise scaled far past full scale.
    ASSERT_EQ(RunCommand({"ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                          "anoisesrc=sample_rate=44100:duration=3:amplitude=1,volume=100000",
                          "-c:a", "pcm_f32le", "-ac", "2", loud})
                  .exitCode,
              0);
    const ProcessResult run =
        RunCommand({EncoderPath(), "-y", "-i", loud, "-acodec", "libmp3lame", *out_ / "out.mp3"});
    // A zero signal shows the encoder was not killed by an abort, and the MP3 must then hold the
    // whole three seconds.
    EXPECT_EQ(run.signal, 0) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NEAR(Probe(*out_ / "out.mp3").Number("format.duration"), 3.0, 0.2);
}

TEST_F(BadInput, UnknownOption) {
    const ProcessResult run = RunCommand(
        {EncoderPath(), "-y", "-i", MediaFixture("clip.avi"), "-deinterlace", *out_ / "out.avi"},
        30);
    ExpectCleanFailure(run, OutFolder(), "-deinterlace");
    // An unknown option is told apart from other failures by exit status 2. A bad value or codec
    // only has to be named in the message, and a bare call must mention usage.
    EXPECT_EQ(run.exitCode, 2);
    ExpectCleanFailure(RunCommand({EncoderPath(), "-y", "-i", MediaFixture("clip.avi"), "-b",
                                   "lots", *out_ / "out.avi"},
                                  30),
                       OutFolder(), "lots");
    ExpectCleanFailure(RunCommand({EncoderPath(), "-y", "-i", MediaFixture("clip.avi"), "-vcodec",
                                   "divx5", *out_ / "out.avi"},
                                  30),
                       OutFolder(), "divx5");
    ExpectCleanFailure(RunCommand({EncoderPath()}, 30), OutFolder(), "usage");
}

TEST_F(BadInput, MalformedDvdAddress) {
    for (const char* address :
         {"vts://1*0*100*0x80*0*/D:", "vts://01*100*50*0x80*0*/x", "vts://01*0*100*0x80*/x",
          "vts://01*a*100*0x80*0*/x", "vts://01*0*100*0x80*0x20"}) {
        ExpectCleanFailure(Convert(address), OutFolder(), "DVD address");
    }
}

TEST_F(BadInput, UnwritableOutputFolder) {
    // A missing parent folder must end the run with a write error, with nothing created in the
    // output folder.
    ExpectCleanFailure(Convert(MediaFixture("clip.avi"), "missing/folder/out.avi"), OutFolder(),
                       "cannot write");
    // A file where a folder should be.
    Source("plain", "x");
    // This case skips ExpectCleanFailure because the blocking file sits in the sources folder;
    // instead, it checks that nothing besides that file appears there.
    const ProcessResult run = RunCommand(
        {EncoderPath(), "-y", "-i", MediaFixture("clip.avi"), *sources_ / "plain/out.avi"}, 30);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
    EXPECT_EQ(ListFolder(sources_->Path().string()), std::vector<std::string>{"plain"});
}

TEST_F(BadInput, OutputFormatThatCannotBeTold) {
    // An extension that names no known format must point the user to -f, and a container that
    // cannot take the chosen codec must say so.
    ExpectCleanFailure(Convert(MediaFixture("clip.avi"), "out.unknownext"), OutFolder(), "-f");
    // A container that cannot hold the chosen codec.
    ExpectCleanFailure(RunCommand({EncoderPath(), "-y", "-i", MediaFixture("clip.avi"), "-vcodec",
                                   "wmv2", "-f", "flv", *out_ / "out.flv"},
                                  30),
                       OutFolder(), "cannot hold");
}

}  // namespace
}  // namespace enctest
