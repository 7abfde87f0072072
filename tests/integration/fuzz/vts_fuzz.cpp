// libFuzzer target: the first line of the input as a vts:// address; when it parses, its
// range of the test disc (FUZZ_DISC) is opened and the rest of the input drives seeks and
// reads through the sector source, as the demuxer would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/av_error.h"
#include "media/vts_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);
    const auto* newline = static_cast<const char*>(std::memchr(text, '\n', size));
    const size_t lineLength = newline ? size_t(newline - text) : size;
    media::VtsAddress address;
    std::string error;
    if (!media::ParseVtsAddress(std::string_view(text, lineLength), address, error))
        return 0;
    const char* disc = std::getenv("FUZZ_DISC");
    address.discFolder = disc ? disc : "";
    std::unique_ptr<media::VtsSource> source;
    try {
        source = media::VtsSource::Open(address);
    } catch (const media::MediaError&) {
        return 0;
    }
    // Each step: one byte of whence and length, eight of offset.
    static uint8_t buffer[3 * media::VtsSource::kSectorBytes];
    for (size_t at = lineLength + 1; at + 9 <= size; at += 9) {
        int64_t offset = 0;
        std::memcpy(&offset, data + at + 1, sizeof offset);
        const int whence = data[at] & 3;
        avio_seek(source->Io(), offset, whence == 3 ? AVSEEK_SIZE : whence);
        avio_read(source->Io(), buffer, 1 + (data[at] >> 2) * 97);
        source->CurrentSector();
    }
    return 0;
}
