/*
 * Opens a disc range or a file and picks the picture stream, a sound stream the device can play
 * and a DVD subpicture stream, then hands their data on one packet at a time. Next reads one
 * packet: picture packets go out unchanged as picture work, sound is decoded, converted and
 * gathered into pieces of at least 40 ms for out.sound, and subpictures are decoded into timed
 * picture work. SeekTo moves the demuxer, flushes the sound and subpicture decoders and returns
 * the time from which sound is passed on again. Times are microseconds counted from the source's
 * start, and a false answer from either output cancels the read.
 */
#include "external/preview/source_reader.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "media/av_error.h"
#include "media/decoder.h"
#include "media/subtitle_schedule.h"

namespace preview {

namespace {

// A seek aims this far before its target so that the keyframe starting the target's group
// of pictures is read too (a DVD group lasts at most 0.6 s).
constexpr int64_t kPreRollUs = 600000;
// The shortest piece of sound handed on, and the largest step between two frames that still
// counts as one stream of sound.
constexpr int64_t kSoundPieceUs = 40000;
constexpr int64_t kSoundJoinUs = 5000;
// Consecutive "try again" answers of the demuxer before the source counts as ended.
constexpr int kMaxRetries = 1000;
// Frame length used when the stream gives no usable rate: 40 ms, one frame at 25 per second.
constexpr int64_t kFallbackFrameUs = 40000;

// For example, 90000 at a 1/90000 time base becomes 1000000.
int64_t ToUs(int64_t ts, AVRational timeBase) {
    return av_rescale_q(ts, timeBase, AV_TIME_BASE_Q);
}

}  // namespace

SourceReader::~SourceReader() {
    // The decoders go before the demuxer whose streams they were made for.
    pictureStream_.decoder.reset();
    sound_.decoder.reset();
    subtitle_.decoder.reset();
}

std::unique_ptr<SourceReader> SourceReader::Open(const std::string& source,
                                                 const std::atomic<bool>& stop,
                                                 const std::optional<QAudioFormat>& soundFormat) {
    std::unique_ptr<SourceReader> self(new SourceReader());
    self->input_ = media::MediaInput::Open(source, &stop);
    AVFormatContext* format = self->input_->Format();
    // Later times are taken relative to this start, so in a file whose timestamps begin at 10 s
    // the first picture sits at 0.
    self->startUs_ = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    self->durationUs_ = format->duration == AV_NOPTS_VALUE ? -1 : format->duration;

    const int video = self->input_->BestStream(AVMEDIA_TYPE_VIDEO);
    if (video < 0) {
        throw media::MediaError(source + ": no picture to show");
    }
    const AVStream* stream = format->streams[video];
    PictureStream& picture = self->pictureStream_;
    // DVD pictures decode in a few milliseconds; one thread keeps a seek short and memory low.
    picture.decoder = media::OpenDecoder(stream, self->input_->IsDvd() ? 1 : 2);
    picture.timeBase = stream->time_base;
    picture.sampleAspect = stream->sample_aspect_ratio.num > 0
                               ? stream->sample_aspect_ratio
                               : stream->codecpar->sample_aspect_ratio;
    // Shown as the conversion gives it: upright, and deinterlaced.
    picture.kind = media::KindOfStream(stream);
    if (const std::string refusal = media::ToneMappingRefusal(picture.kind.colour);
        !refusal.empty()) {
        throw media::MediaError(refusal);
    }
    // When the orientation swaps width and height, the pixel aspect is inverted too, so 16:11
    // becomes 11:16.
    if (picture.kind.orientation.SwapsSides()) {
        std::swap(picture.sampleAspect.num, picture.sampleAspect.den);
    }
    const AVRational rate =
        stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    // 30000/1001 frames per second gives av_rescale(1000000, 1001, 30000) = 33367 µs.
    picture.frameUs = rate.num > 0 && rate.den > 0 ? av_rescale(AV_TIME_BASE, rate.den, rate.num)
                                                   : kFallbackFrameUs;
    picture.startUs = self->startUs_;
    picture.firstSector = self->FirstSector();
    self->videoIndex_ = video;

    self->ChooseSound(soundFormat);
    if (self->input_->IsDvd()) {
        self->subtitleCode_ = self->input_->Dvd()->subtitleCode;
    }
    self->LookForLateStreams();
    return self;
}

PictureStream SourceReader::TakePictureStream() {
    return std::move(pictureStream_);
}

int32_t SourceReader::FirstSector() const {
    return input_->IsDvd() ? input_->Dvd()->beginSector : 0;
}

void SourceReader::ChooseSound(const std::optional<QAudioFormat>& soundFormat) {
    if (!soundFormat || !SoundConverter::Supports(*soundFormat)) {
        return;  // no device: the preview is silent and its sound is not even decoded
    }
    int index = -1;
    if (input_->IsDvd()) {
        const int code = input_->Dvd()->audioCode;
        // A negative audio code on a DVD means no sound at all. A code that matches no stream
        // instead falls through to the best audio stream.
        if (code < 0) {
            return;
        }
        index = input_->FindStreamByCode(code);
    }
    if (index < 0) {
        index = input_->BestStream(AVMEDIA_TYPE_AUDIO);
    }
    if (index < 0) {
        return;
    }
    try {
        const AVStream* stream = input_->Format()->streams[index];
        sound_.decoder = media::OpenDecoder(stream, 1);
        sound_.index = index;
        sound_.timeBase = stream->time_base;
        converter_ = std::make_unique<SoundConverter>(*soundFormat);
    } catch (const media::MediaError&) {
        sound_ = Track{};  // sound that cannot be decoded leaves the picture playing
    }
}

// A DVD subpicture stream can first appear long after the part of the range that was probed.
void SourceReader::LookForLateStreams() {
    AVFormatContext* format = input_->Format();
    // Only streams added since the last call are looked at; knownStreams_ counts the ones already
    // handled.
    for (unsigned i = knownStreams_; i < format->nb_streams; ++i) {
        AVStream* stream = format->streams[i];
        const int index = static_cast<int>(i);
        if (subtitle_.index < 0 && subtitleCode_ >= 0 &&
            stream->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE &&
            media::StreamIdMatchesCode(stream->id, subtitleCode_)) {
            try {
                subtitle_.decoder =
                    media::OpenSubpictureDecoder(stream, input_->SubpicturePalette());
                subtitle_.index = index;
                subtitle_.timeBase = stream->time_base;
            } catch (const media::MediaError&) {
                // A subpicture stream that cannot be opened switches the search off, so later
                // streams are not tried.
                subtitleCode_ = -1;
            }
        }
        // This runs after the subpicture match, so a stream opened just above is not discarded.
        if (index != videoIndex_ && index != sound_.index && index != subtitle_.index) {
            stream->discard = AVDISCARD_ALL;  // streams nobody shows are not even read out
        }
    }
    knownStreams_ = format->nb_streams;
}

std::optional<int64_t> SourceReader::SeekTo(int64_t targetUs) {
    AVFormatContext* format = input_->Format();
    // Aims 0.6 s early but never before the start: a target of 0.4 s seeks to startUs_ itself.
    const int64_t aim = startUs_ + std::max<int64_t>(0, targetUs - kPreRollUs);
    bool byTime = avformat_seek_file(format, -1, INT64_MIN, aim, aim, 0) >= 0;
    if (!byTime) {
        // Without timestamps to bisect on, the share of the bytes is the best guess.
        const int64_t size = input_->SizeBytes();
        if (size <= 0 || durationUs_ <= 0) {
            return std::nullopt;
        }
        // Gives the byte at the same share of the size as the target's share of the duration; 30 s
        // of 120 s in a 4 GB file lands at 1 GB. Targets past the end are capped at the duration.
        const int64_t position = av_rescale(size, std::min(targetUs, durationUs_), durationUs_);
        if (avformat_seek_file(format, -1, INT64_MIN, position, position, AVSEEK_FLAG_BYTE) < 0) {
            return std::nullopt;
        }
    }
    // Only the sound and subpicture decoders are flushed here; the picture decoder was handed out
    // by TakePictureStream.
    for (Track* track : {&sound_, &subtitle_}) {
        if (track->decoder) {
            avcodec_flush_buffers(track->decoder.get());
        }
    }
    if (converter_) {
        converter_->Reset();
    }
    nextSoundUs_ = AV_NOPTS_VALUE;
    gathered_ = SoundChunk{};
    // After a byte seek the landing time is unknown, so INT64_MIN lets all sound through. After a
    // timed seek, sound that ends at or before the target is dropped. A failed seek returns
    // nullopt before any state is touched.
    soundFromUs_ = byTime ? targetUs : INT64_MIN;
    retries_ = 0;
    return soundFromUs_;
}

SourceReader::Step SourceReader::Next(const Output& out) {
    AVFormatContext* format = input_->Format();
    const int read = av_read_frame(format, packet_.get());
    // EAGAIN is retried up to 1000 times in a row, and the 1001st in a row ends the source; any
    // other answer resets the count.
    if (read == AVERROR(EAGAIN)) {
        return ++retries_ > kMaxRetries ? Step::End : Step::More;
    }
    retries_ = 0;
    if (read < 0) {
        // The end, damage that cannot be read past, or a stop request.
        if (sound_.decoder && (!DecodeSound(nullptr, out) || !FlushSound(out))) {
            return Step::Cancelled;
        }
        return Step::End;
    }
    if (format->nb_streams > knownStreams_) {
        LookForLateStreams();
    }
    bool wanted = true;
    const int index = packet_->stream_index;
    if (index == videoIndex_) {
        PictureWork work;
        work.kind = PictureWork::Kind::Packet;
        // The data moves into a fresh packet, so packet_ is free for the next read.
        work.packet = media::MakePacket();
        if (!work.packet) {
            throw media::MediaError("out of memory");
        }
        av_packet_move_ref(work.packet.get(), packet_.get());
        wanted = out.picture(std::move(work));
    } else if (index == sound_.index) {
        wanted = DecodeSound(packet_.get(), out);
    } else if (index == subtitle_.index) {
        wanted = DecodeSubtitle(packet_.get(), out);
    }
    av_packet_unref(packet_.get());
    return wanted ? Step::More : Step::Cancelled;
}

bool SourceReader::DecodeSound(const AVPacket* packet, const Output& out) {
    avcodec_send_packet(sound_.decoder.get(), packet);
    while (true) {
        media::FramePtr frame = media::MakeFrame();
        // Every frame the packet gives is passed on; a failed receive, meaning more input is
        // needed or the stream has ended, ends the loop with true.
        if (!frame || avcodec_receive_frame(sound_.decoder.get(), frame.get()) < 0) {
            return true;
        }
        if (frame->sample_rate <= 0) {
            continue;
        }
        const int64_t ts = frame->best_effort_timestamp;
        // A frame without a timestamp follows straight on from the previous one; with nothing
        // before it, it starts at 0.
        int64_t ptsUs = ts != AV_NOPTS_VALUE ? ToUs(ts, sound_.timeBase) - startUs_ : nextSoundUs_;
        if (ptsUs == AV_NOPTS_VALUE) {
            ptsUs = 0;
        }
        // For example, 1536 samples at 48000 Hz last 32000 µs.
        const int64_t durationUs = av_rescale(frame->nb_samples, AV_TIME_BASE, frame->sample_rate);
        nextSoundUs_ = ptsUs + durationUs;
        // Sound wholly before the seek target is dropped: for a target of 10 s, a frame from 9.97
        // to 10.00 s goes, and one reaching 10.01 s stays.
        if (ptsUs + durationUs <= soundFromUs_) {
            continue;
        }
        SoundChunk chunk{converter_->Convert(frame.get()), ptsUs, durationUs};
        if (!chunk.pcm.isEmpty() && !PassSound(std::move(chunk), out)) {
            return false;
        }
    }
}

bool SourceReader::PassSound(SoundChunk chunk, const Output& out) {
    const int64_t gatheredEndUs = gathered_.ptsUs + gathered_.durationUs;
    // Chunks that start within 5 ms of the gathered end are joined; a larger gap or an overlap
    // first flushes what was gathered, so each piece handed on is continuous.
    if (!gathered_.pcm.isEmpty() && std::llabs(chunk.ptsUs - gatheredEndUs) > kSoundJoinUs &&
        !FlushSound(out)) {
        return false;
    }
    if (gathered_.pcm.isEmpty()) {
        gathered_ = std::move(chunk);
    } else {
        gathered_.pcm += chunk.pcm;
        // Duration runs from the first chunk's start to the last one's end: 0–32 ms plus 32–64 ms
        // gives 64 ms, which reaches 40 ms and is flushed.
        gathered_.durationUs = chunk.ptsUs + chunk.durationUs - gathered_.ptsUs;
    }
    return gathered_.durationUs < kSoundPieceUs || FlushSound(out);
}

bool SourceReader::FlushSound(const Output& out) {
    if (gathered_.pcm.isEmpty()) {
        return true;
    }
    // gathered_ is left empty whatever the output answers.
    return out.sound(std::exchange(gathered_, SoundChunk{}));
}

bool SourceReader::DecodeSubtitle(AVPacket* packet, const Output& out) {
    PictureWork work;
    work.kind = PictureWork::Kind::Subtitle;
    work.subtitle = media::SubtitlePtr(new AVSubtitle{});
    int got = 0;
    // A packet that fails to decode or gives no subtitle is skipped without cancelling the read.
    if (avcodec_decode_subtitle2(subtitle_.decoder.get(), work.subtitle.get(), &got, packet) < 0 ||
        !got) {
        return true;
    }
    // startUs and endUs are passed for SubtitleWindow to fill; a packet whose window cannot be
    // worked out is skipped.
    if (!media::SubtitleWindow(*work.subtitle, packet->pts, subtitle_.timeBase, work.startUs,
                               work.endUs)) {
        return true;
    }
    return out.picture(std::move(work));
}

}  // namespace preview
