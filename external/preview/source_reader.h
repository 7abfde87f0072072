// Reads a source on the player's reading thread: hands the picture stream's packets and the
// chosen subpictures to the picture thread, and decodes the sound into the device's format.
// Reading ahead in compressed packets lets the sound, which a DVD stores later than the
// pictures it belongs to, arrive in time without holding many decoded pictures.
#pragma once

#include <QAudioFormat>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "external/preview/picture.h"
#include "external/preview/picture_decoder.h"
#include "external/preview/sound_converter.h"
#include "media/media_input.h"

namespace preview {

// One piece of work for the picture thread, in the order the source holds them.
struct PictureWork {
    enum class Kind { Packet, Subtitle, Restart, End };
    Kind kind = Kind::Packet;
    int epoch = 0;
    media::PacketPtr packet;
    media::SubtitlePtr subtitle;
    int64_t startUs = 0;  // Subtitle: its display window; Restart: the target
    int64_t endUs = -1;
};

class SourceReader {
  public:
    struct Output {
        // Each returns false when the player no longer wants what it is given (seek, stop).
        std::function<bool(PictureWork&&)> picture;
        std::function<bool(SoundChunk&&)> sound;
    };
    enum class Step { More, Cancelled, End };

    // Opens the source; throws media::MediaError when it has no picture to show. While stop
    // is set, blocking reads give up. Sound is decoded only when a device format is given.
    static std::unique_ptr<SourceReader> Open(const std::string& source,
                                              const std::atomic<bool>& stop,
                                              const std::optional<QAudioFormat>& soundFormat);

    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;
    ~SourceReader();

    // The picture stream's decoder and timing, for the picture thread; once.
    PictureStream TakePictureStream();
    int64_t DurationUs() const { return durationUs_; }  // -1 when unknown
    int32_t FirstSector() const;
    bool HasSound() const { return sound_.decoder != nullptr; }

    // Goes to targetUs from the start of the range, a little before it so that the keyframe
    // the target's pictures depend on is read too. Returns the time the picture thread is to
    // wait for (INT64_MIN when only the byte position could be guessed), or nullopt when the
    // source cannot go there; it then goes on where it was.
    std::optional<int64_t> SeekTo(int64_t targetUs);

    // Reads one packet and passes it on; End once the source is exhausted.
    Step Next(const Output& out);

  private:
    struct Track {
        int index = -1;
        media::CodecContextPtr decoder;
        AVRational timeBase{1, 1};
    };

    SourceReader() = default;
    void ChooseSound(const std::optional<QAudioFormat>& soundFormat);
    void LookForLateStreams();
    bool DecodeSound(const AVPacket* packet, const Output& out);
    bool PassSound(SoundChunk chunk, const Output& out);
    bool FlushSound(const Output& out);
    bool DecodeSubtitle(AVPacket* packet, const Output& out);

    std::unique_ptr<media::MediaInput> input_;
    PictureStream pictureStream_;
    int videoIndex_ = -1;
    Track sound_;
    Track subtitle_;
    int subtitleCode_ = -1;
    unsigned knownStreams_ = 0;
    std::unique_ptr<SoundConverter> converter_;
    media::PacketPtr packet_ = media::MakePacket();
    int64_t startUs_ = 0;
    int64_t durationUs_ = -1;
    int64_t nextSoundUs_ = AV_NOPTS_VALUE;
    int64_t soundFromUs_ = INT64_MIN;  // after a seek: sound before the target is dropped
    // Sound gathered into pieces of a few frames: a DVD's LPCM comes in packets of a few
    // milliseconds, and the sound queue counts pieces.
    SoundChunk gathered_;
    int retries_ = 0;
};

}  // namespace preview
