// An opened source: a media file or a vts:// sector range, demuxed by libavformat.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/ff_ptr.h"
#include "media/vts_address.h"
#include "media/vts_source.h"

namespace media {

class MediaInput {
  public:
    // Opens and probes the source; throws MediaError with a reason fit for the user.
    // While abort is set, blocking reads give up so that a stop request ends the run.
    static std::unique_ptr<MediaInput> Open(const std::string& source,
                                            const std::atomic<bool>* abort = nullptr);

    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;
    ~MediaInput();

    AVFormatContext* Format() const { return format_.get(); }
    bool IsDvd() const { return vts_.has_value(); }
    const std::optional<VtsAddress>& Dvd() const { return vts_; }
    // The sector source of a DVD range, or nullptr for a file.
    const VtsSource* DvdSource() const { return source_.get(); }
    // Subtitle colours of a DVD range (0xRRGGBB), when the disc gives them.
    std::optional<std::vector<uint32_t>> SubpicturePalette() const;

    // Index of the stream whose MPEG stream id belongs to a DVD stream code, or -1.
    int FindStreamByCode(int code) const;
    // The stream the tool would use for a media type, ignoring cover pictures; -1 for none.
    int BestStream(AVMediaType type) const;
    // Size of the source in bytes, or -1 when unknown.
    int64_t SizeBytes() const;

  private:
    MediaInput() = default;
    static int Interrupt(void* opaque);

    std::optional<VtsAddress> vts_;
    std::unique_ptr<VtsSource> source_;  // must outlive format_, which reads through it
    InputFormatPtr format_;
    const std::atomic<bool>* abort_ = nullptr;
};

// True for streams that are a still picture attached to audio (cover art), not video.
bool IsAttachedPicture(const AVStream* stream);

}  // namespace media
