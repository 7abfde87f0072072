/*
 * Runs outside programs with their stdout and stderr captured together, and builds the files and
 * readings the integration tests compare. Child forks a process whose output a reader thread
 * appends to a mutex-guarded string; Wait reaps it, joins that thread and fills a ProcessResult,
 * and RunCommand is a Child followed by Wait. Probe turns ffprobe's flat output into a key map,
 * ReadReport reads the program's report by the program's own rules, and the fixture, audio and
 * picture helpers call bash scripts and ffmpeg. Fixtures are made on demand in one temporary
 * folder shared by the whole test process, with paths taken from VC_DIST_DIR and
 * VC_FIXTURE_SCRIPTS.
 */
#include "test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace enctest {

namespace {

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

std::string RequireEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, since a path built from it would point into the root folder.
    if (!value || !*value) {
        throw std::runtime_error(std::string(name) + " is not set (run the tests through ctest)");
    }
    return value;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, bool stopped) {
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the program run by exec; the dup2 copies below do not
    // carry that flag, so the child's stdout and stderr stay open across exec.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    started_ = Now();
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, STDIN_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        if (stopped) {
            // Stopping before exec lets the caller act on the pid the program will run under,
            // which exec keeps, before the program has done anything.
            raise(SIGSTOP);
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    // The parent must drop its write end, or the reader would never see end of file.
    close(fds[1]);
    if (stopped) {
        int status = 0;
        waitpid(pid_, &status, WUNTRACED);
    }
    readFd_ = fds[0];
    reader_ = std::thread([this] {
        char buffer[4096];
        while (true) {
            const ssize_t got = read(readFd_, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            std::lock_guard lock(mutex_);
            output_.append(buffer, static_cast<size_t>(got));
        }
    });
}

Child::~Child() {
    if (!waited_) {
        // A Child never waited for is ended here: Wait(0) kills it if it still runs, reaps it and
        // joins the reader, which a joinable std::thread needs before its destruction.
        Wait(0);
    }
}

std::string Child::OutputSoFar() {
    std::lock_guard lock(mutex_);
    return output_;
}

ProcessResult Child::Wait(double timeoutSeconds) {
    ProcessResult result;
    int status = 0;
    const double deadline = Now() + timeoutSeconds;
    while (true) {
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            break;
        }
        if (Now() >= deadline) {
            // A zero timeout kills at the first check without counting as timed out; SIGKILL ends
            // even a stopped child, and the blocking waitpid then reaps it.
            result.timedOut = timeoutSeconds > 0;
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        usleep(10000);
    }
    result.seconds = Now() - started_;
    // Joined before the read end is closed, so the thread never reads a closed or reused
    // descriptor; the join returns once the pipe reaches end of file.
    reader_.join();
    close(readFd_);
    waited_ = true;
    // exitCode is set only for a normal exit and signal only for death by a signal; the other
    // keeps ProcessResult's default.
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.output = OutputSoFar();
    return result;
}

ProcessResult RunCommand(const std::vector<std::string>& argv, double timeoutSeconds) {
    Child child(argv);
    return child.Wait(timeoutSeconds);
}

std::string EncoderPath() {
    return RequireEnv("VC_DIST_DIR") + "/register.dat";
}

std::string FixtureScript(const std::string& name) {
    return RequireEnv("VC_FIXTURE_SCRIPTS") + "/" + name;
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // TMPDIR is used when set and not empty; mkdtemp replaces the six X in place, which writing
    // through std::string::data allows.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vc-encoder-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

namespace {
TempDir& FixtureDir() {
    // Made on first use and removed at program exit, so every test in the process reuses the
    // fixtures made so far.
    static TempDir dir;
    return dir;
}
}  // namespace

std::string MediaFixture(const std::string& name) {
    const std::string path = FixtureDir() / name;
    if (!fs::exists(path)) {
        const auto made = RunCommand(
            {"bash", FixtureScript("make_media.sh"), FixtureDir().Path().string(), "3", name}, 120);
        if (made.exitCode != 0 || !fs::exists(path)) {
            throw std::runtime_error("cannot make fixture " + name + ": " + made.output);
        }
    }
    return path;
}

std::string DvdFixtureFolder() {
    const std::string folder = FixtureDir() / "dvd";
    const std::string disc = folder + "/disc";
    // The disc counts as made once its VIDEO_TS.IFO exists; the script gets the parent folder and
    // the disc is expected in its disc subfolder.
    if (!fs::exists(disc + "/VIDEO_TS/VIDEO_TS.IFO")) {
        const auto made = RunCommand({"bash", FixtureScript("make_dvd.sh"), folder}, 180);
        if (made.exitCode != 0) {
            throw std::runtime_error("cannot make the DVD fixture: " + made.output);
        }
    }
    return disc;
}

Probe::Probe(const std::string& file) {
    const auto result = RunCommand(
        {"ffprobe", "-v", "error", "-of", "flat", "-show_format", "-show_streams", file}, 60);
    ok_ = result.exitCode == 0;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string value = line.substr(eq + 1);
        // Flat output quotes strings: streams.stream.0.codec_name="h264" stores h264 under
        // streams.stream.0.codec_name. A repeated key keeps its last value.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        values_[line.substr(0, eq)] = value;
    }
}

std::string Probe::Get(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

double Probe::Number(const std::string& key) const {
    const std::string text = Get(key);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // -1 for a missing key or text that is not wholly a number: "N/A" leaves end at 'N', while
    // "3.000000" gives 3.0.
    return text.empty() || *end ? -1 : value;
}

int Probe::StreamCount() const {
    int count = 0;
    // Counts indices from 0 until one has no codec_type, so a gap in the numbering ends the count.
    while (!Stream(count, "codec_type").empty()) {
        ++count;
    }
    return count;
}

std::string Probe::Stream(int index, const std::string& field) const {
    return Get("streams.stream." + std::to_string(index) + "." + field);
}

int Probe::StreamOf(const std::string& type) const {
    for (int i = 0; i < StreamCount(); ++i) {
        // Attached pictures such as cover art carry disposition.attached_pic=1 and are passed
        // over; -1 when no stream fits.
        if (Stream(i, "codec_type") == type && Stream(i, "disposition.attached_pic") != "1") {
            return i;
        }
    }
    return -1;
}

namespace {

// The program's report rules, written out as the program applies them.
bool FindReportLine(const std::string& text, const std::string& key, std::string& line) {
    size_t start = 0;
    while (true) {
        const size_t cr = text.find('\r', start);
        if (cr == std::string::npos) {
            return false;
        }
        // Segments keep their CR; text after the last CR is never searched, and the first segment
        // holding the key wins.
        const std::string segment = text.substr(start, cr - start + 1);
        if (segment.find(key) != std::string::npos) {
            line = segment;
            return true;
        }
        start = cr + 1;
    }
}

std::string NumberBeforeKbs(const std::string& text, const std::string& key) {
    std::string s;
    if (!FindReportLine(text, key, s)) {
        return {};
    }
    const size_t p = s.find(" kb/s");
    if (p == std::string::npos) {
        return {};
    }
    // Walks back from " kb/s" at most ten characters to a space: in "bitrate: 1234 kb/s" the space
    // is five back, giving "1234". With no space in reach it gives up to ten characters before "
    // kb/s".
    for (size_t d = 1; d <= 10 && d <= p; ++d) {
        if (s[p - d] == ' ') {
            return s.substr(p - d + 1, d - 1);
        }
    }
    return p >= 10 ? s.substr(p - 10, 10) : s.substr(0, p);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Text after the first comma of text (unchanged when it has none).
std::string AfterComma(const std::string& text) {
    const size_t comma = text.find(',');
    return comma == std::string::npos ? text : text.substr(comma + 1);
}

}  // namespace

ReportValues ReadReport(const std::string& b) {
    ReportValues v;
    const size_t duration = b.find("Duration:");
    if (duration != std::string::npos && duration + 10 < b.size()) {
        v.durationText = b.substr(duration + 10, 8);
    }
    v.totalBitrate = NumberBeforeKbs(b, "bitrate:");
    v.videoBitrate = NumberBeforeKbs(b, "Video:");
    v.audioBitrate = NumberBeforeKbs(b, "Audio:");
    std::string s;
    if (FindReportLine(b, "Video:", s)) {
        const std::string t = s.substr(s.find("Video:"), s.size() - 1 - s.find("Video:"));
        const size_t x = t.find('x');
        if (x != std::string::npos) {
            size_t i = 11;
            for (size_t k = 1; k <= 10 && k <= x; ++k) {
                if (t[x - k] == ' ') {
                    i = k;
                    break;
                }
            }
            size_t j = 11;
            for (size_t k = 1; k <= 10; ++k) {
                if (x + k >= t.size() || !IsDigit(t[x + k])) {
                    j = k;
                    break;
                }
            }
            if (i - 1 <= x) {
                // In "Video: mpeg4, yuv420p, 640x360, ..." the space lies four before the 'x' and
                // the comma four after, so i = j = 4 and the seven characters from x - 3 are
                // "640x360". The check keeps x - (i - 1) from wrapping below zero.
                v.frameSize = t.substr(x - (i - 1), i + j - 1);
            }
        }
    }
    if (FindReportLine(b, "Audio:", s)) {
        const size_t a = s.find("Audio:");
        const size_t c = s.find(',');
        if (c != std::string::npos && c > a + 7) {
            v.audioFormat = s.substr(a + 7, c - a - 7);
            std::string r = s.substr(c + 1, s.size() - 1 - (c + 1));
            const size_t c1 = r.find(',');
            if (c1 != std::string::npos) {
                // Fields keep their leading space: "Audio: aac, 44100 Hz, stereo, 128 kb/s" gives
                // " 44100 Hz" and " stereo"; s.size() - 1 drops the CR.
                v.sampleRate = r.substr(0, c1);
                r = r.substr(c1 + 1);
                const size_t c2 = r.find(',');
                if (c2 != std::string::npos) {
                    v.channels = r.substr(0, c2);
                }
            }
        }
    }
    if (FindReportLine(b, "Video:", s)) {
        const size_t a = s.find("Video:");
        const size_t c = s.find(',');
        if (c != std::string::npos && c > a + 7) {
            v.videoFormat = s.substr(a + 7, c - a - 7);
            std::string r = s.substr(c + 1, s.size() - 1 - (c + 1));
            for (int k = 0; k < 3; ++k) {
                // Past the codec's comma three more fields are dropped, so " yuv420p, 640x360, 800
                // kb/s, 25.00 tb(r)" leaves " 25.00 tb(r)"; with fewer commas AfterComma changes
                // nothing.
                r = AfterComma(r);
            }
            v.frameRate = r;
        }
    }
    return v;
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted so callers can compare whole lists; a folder that cannot be opened gives an empty
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<int16_t> DecodeAudio(const std::string& file, int rate) {
    TempDir dir;
    const std::string raw = dir / "audio.raw";
    // Only the first audio stream, mixed to one channel and resampled to rate, as raw 16-bit
    // little-endian samples; any failure gives an empty vector.
    const auto result =
        RunCommand({"ffmpeg", "-v", "error", "-nostdin", "-i", file, "-map", "0:a:0", "-ac", "1",
                    "-ar", std::to_string(rate), "-f", "s16le", raw},
                   60);
    std::vector<int16_t> samples;
    if (result.exitCode != 0) {
        return samples;
    }
    const auto size = fs::file_size(raw);
    samples.resize(size / 2);
    FILE* in = std::fopen(raw.c_str(), "rb");
    if (in) {
        samples.resize(std::fread(samples.data(), 2, samples.size(), in));
        std::fclose(in);
    }
    return samples;
}

double ToneFrequency(const std::vector<int16_t>& samples, int rate) {
    // Skip the first and last tenth, where codecs fade in and out.
    const size_t from = samples.size() / 10;
    const size_t to = samples.size() - from;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) {
            ++crossings;
        }
    }
    const double seconds = double(to - from) / rate;
    // Two sign changes per cycle: one second of a 440 Hz tone leaves 0.8 s in the middle with
    // about 704 changes, and 704 / 2 / 0.8 gives 440. An empty input gives 0.
    return seconds > 0 ? crossings / 2.0 / seconds : 0;
}

std::vector<uint8_t> GreyPicture(const std::string& file, double seconds, int width, int height) {
    TempDir dir;
    const std::string raw = dir / "picture.raw";
    // -ss before -i seeks in the input before decoding; the single frame is scaled and stored as
    // one grey byte per pixel, so success gives width * height bytes.
    const auto result = RunCommand(
        {"ffmpeg", "-v", "error", "-nostdin", "-ss", std::to_string(seconds), "-i", file,
         "-frames:v", "1", "-vf", "scale=" + std::to_string(width) + ":" + std::to_string(height),
         "-pix_fmt", "gray", "-f", "rawvideo", raw},
        60);
    std::vector<uint8_t> pixels;
    if (result.exitCode != 0 || !fs::exists(raw)) {
        return pixels;
    }
    pixels.resize(fs::file_size(raw));
    FILE* in = std::fopen(raw.c_str(), "rb");
    if (in) {
        pixels.resize(std::fread(pixels.data(), 1, pixels.size(), in));
        std::fclose(in);
    }
    return pixels;
}

}  // namespace enctest
