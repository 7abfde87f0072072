#include "media/media_input.h"

#include "media/av_error.h"

namespace media {

bool IsAttachedPicture(const AVStream* stream) {
    return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

MediaInput::~MediaInput() {
    // Close the demuxer before the sector source it reads from goes away.
    format_.reset();
    source_.reset();
}

// libavformat polls this during blocking work, and a nonzero result makes that work fail. With no
// abort flag it never interrupts.
int MediaInput::Interrupt(void* opaque) {
    const auto* self = static_cast<const MediaInput*>(opaque);
    return self->abort_ && self->abort_->load() ? 1 : 0;
}

std::unique_ptr<MediaInput> MediaInput::Open(const std::string& source,
                                             const std::atomic<bool>* abort) {
    // Plain new, because the constructor is private.
    std::unique_ptr<MediaInput> input(new MediaInput());
    input->abort_ = abort;

    Dictionary options;
    const AVInputFormat* forced = nullptr;
    std::string url = source;
    if (IsVtsAddress(source)) {
        VtsAddress address;
        std::string error;
        if (!ParseVtsAddress(source, address, error)) {
            throw MediaError("invalid DVD address: " + error);
        }
        // The sector source is opened before the context exists, so that its I/O can be attached
        // below.
        input->source_ = VtsSource::Open(address);
        input->vts_ = address;
        forced = av_find_input_format("mpeg");
        // DVD audio and subpicture streams may first appear some way into the range.
        options.Set("probesize", "20000000");
        options.Set("analyzeduration", "10000000");
        // Only a label: the data comes through the custom pb, not from this name.
        url = "vts";
    }

    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        throw MediaError("out of memory");
    }
    raw->interrupt_callback.callback = &MediaInput::Interrupt;
    raw->interrupt_callback.opaque = input.get();
    if (input->source_) {
        raw->pb = input->source_->Io();
        // The flag keeps libavformat from freeing pb, which stays owned by source_.
        raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // avformat_open_input frees the context on failure.
    const int opened = avformat_open_input(&raw, url.c_str(), forced, options.Address());
    // The context is already freed here, so format_ is still empty and the destructor only
    // releases source_.
    if (opened < 0) {
        throw MediaError(source + ": " + AvErrorText(opened));
    }
    // format_ takes ownership only after a successful open. From here on, a throw closes the
    // context in the destructor.
    input->format_.reset(raw);
    const int probed = avformat_find_stream_info(raw, nullptr);
    if (probed < 0) {
        throw MediaError(source + ": " + AvErrorText(probed));
    }
    return input;
}

std::optional<std::vector<uint32_t>> MediaInput::SubpicturePalette() const {
    if (!source_) {
        return std::nullopt;
    }
    return source_->SubpicturePalette();
}

int MediaInput::FindStreamByCode(int code) const {
    // Returns the first matching stream in index order.
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        if (StreamIdMatchesCode(format_->streams[i]->id, code)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int MediaInput::BestStream(AVMediaType type) const {
    const int found = av_find_best_stream(format_.get(), type, -1, -1, nullptr, 0);
    if (found < 0) {
        return -1;
    }
    // When the best pick is cover art, the first real video stream by index is taken instead of a
    // ranked one. A file with only cover pictures gives -1.
    if (type == AVMEDIA_TYPE_VIDEO && IsAttachedPicture(format_->streams[found])) {
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            const AVStream* st = format_->streams[i];
            if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !IsAttachedPicture(st)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    return found;
}

int64_t MediaInput::SizeBytes() const {
    if (source_) {
        return source_->SizeBytes();
    }
    // pb can be null when the demuxer needs no I/O. A negative avio_size, as for an unseekable
    // stream, also becomes -1.
    if (!format_->pb) {
        return -1;
    }
    const int64_t size = avio_size(format_->pb);
    return size >= 0 ? size : -1;
}

}  // namespace media
