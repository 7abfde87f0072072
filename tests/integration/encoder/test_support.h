// Helpers of the encoder's integration tests: running processes with a time limit,
// temporary folders, fixtures, ffprobe, and a reader that follows the program's rules for
// the report.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace enctest {

namespace fs = std::filesystem;

struct ProcessResult {
    int exitCode = -1;  // -1 when ended by a signal
    int signal = 0;
    bool timedOut = false;
    double seconds = 0;
    std::string output;  // standard output and standard error together
};

// A child process whose output is collected while it runs.
class Child {
  public:
    // With stopped, the process is held just before it runs the program (its id is known
    // then) until it is sent SIGCONT.
    explicit Child(const std::vector<std::string>& argv, bool stopped = false);
    ~Child();
    pid_t Pid() const { return pid_; }
    std::string OutputSoFar();
    // Waits at most timeoutSeconds, then kills the child.
    ProcessResult Wait(double timeoutSeconds);

  private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::string output_;
    double started_ = 0;
    bool waited_ = false;
};

ProcessResult RunCommand(const std::vector<std::string>& argv, double timeoutSeconds = 60);

std::string EncoderPath();
std::string FixtureScript(const std::string& name);

class TempDir {
  public:
    TempDir();
    ~TempDir();
    const fs::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

// The folder of this test process's media fixtures, made on first use.
std::string MediaFixture(const std::string& name);
// The folder holding disc/VIDEO_TS of the DVD fixture.
std::string DvdFixtureFolder();

// ffprobe's view of a file: "format.duration", "streams.stream.0.codec_name", ...
class Probe {
  public:
    explicit Probe(const std::string& file);
    bool Ok() const { return ok_; }
    std::string Get(const std::string& key) const;
    double Number(const std::string& key) const;
    // Index of the first stream of the type ("video", "audio") that is not a cover picture.
    int StreamOf(const std::string& type) const;
    std::string Stream(int index, const std::string& field) const;
    int StreamCount() const;

  private:
    bool ok_ = false;
    std::map<std::string, std::string> values_;
};

// The values the program's probe reads from a report.
struct ReportValues {
    std::string durationText, totalBitrate, videoBitrate, audioBitrate, frameSize;
    std::string videoFormat, audioFormat, sampleRate, channels, frameRate;
};
ReportValues ReadReport(const std::string& text);

// One cell of a program chain: its inclusive sector range, read from the IFO with libdvdread.
struct Cell {
    int firstSector;
    int lastSector;
};
std::vector<Cell> TitleCells(const std::string& disc, int titleSet, int programChain);
// The vts:// address of cells first..last of a program chain.
std::string VtsRange(const std::string& disc, int titleSet, int programChain, int firstCell,
                     int lastCell, const std::string& audio, const std::string& subtitle);

// Files in a folder (names, sorted), hidden ones included.
std::vector<std::string> ListFolder(const std::string& folder);

// Decodes the first audio stream to mono 16-bit samples at the given rate.
std::vector<int16_t> DecodeAudio(const std::string& file, int rate);
// Tone frequency from zero crossings.
double ToneFrequency(const std::vector<int16_t>& samples, int rate);
// One picture at a time offset, as 8-bit grey samples of width x height.
std::vector<uint8_t> GreyPicture(const std::string& file, double seconds, int width, int height);

}  // namespace enctest
