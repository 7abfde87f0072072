// libFuzzer target: any bytes as a DVD program stream (seeds: the start of the test disc's
// VOBs), converted by the encoder's own run for at most 2 s of input into a small AVI.
// The run must end by itself, whatever the bytes, and free what it took.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "encoder/transcoder.h"
#include "media/library_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In the fuzzer's working folder (run_fuzz.sh makes it the target's own).
    static const std::string base = "mpeg_ps_fuzz";
    static const bool quiet = (media::InstallLibraryLog(-1), true);
    (void)quiet;
    // The encoder never replaces a file: without this, every input after the first would
    // stop at the output name and never reach the demuxer.
    std::remove((base + ".avi").c_str());
    if (FILE* file = std::fopen((base + ".vob").c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const encoder::ParseResult parsed = encoder::ParseOptions(
        {"-y", "-i", base + ".vob", "-t", "2", "-s", "96x64", "-r", "10", "-vcodec", "mpeg4",
         "-acodec", "mp2", "-ac", "1", "-ar", "22050", base + ".avi"});
    encoder::StopFlags stop;
    encoder::Console console;
    encoder::RunConversion(parsed.options, stop, console);
    return 0;
}
