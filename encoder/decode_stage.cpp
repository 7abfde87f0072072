#include "encoder/decode_stage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "encoder/thread_priority.h"
#include "media/av_compat.h"
#include "media/av_error.h"
#include "media/decoder.h"
#include "media/subtitle_schedule.h"

namespace encoder {

namespace {

// Consecutive "try again" answers of a demuxer before the source counts as stuck.
constexpr int kMaxRetries = 1000;
// Jumps larger than this in a format whose clock may restart (MPEG-PS/TS, FLV) are clock
// restarts, as ffmpeg treats them; the stream goes on where it was.
constexpr int64_t kDiscontinuityUs = 10 * int64_t{AV_TIME_BASE};
// In other formats a time this far from the expected one is damage, not content; a
// frame-rate filter would otherwise fill the gap with hours of repeated pictures.
constexpr int64_t kImplausibleJumpUs = 3600 * int64_t{AV_TIME_BASE};
// Sound frames kept while a DVD range's first picture is being looked for (several seconds).
constexpr size_t kMaxHeldItems = 256;

}  // namespace

DecodeStage::DecodeStage(media::MediaInput& input, StreamPlan& plan, DecodedQueue& out,
                         RunStatus& status, const std::atomic<bool>& enough)
    : input_(input), plan_(plan), out_(out), status_(status), enough_(enough) {}

void DecodeStage::OpenTracks() {
    AVFormatContext* format = input_.Format();
    startUs_ = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    // A DVD range cut out of a title begins with sound that the disc interleaves ahead of
    // its picture, and with pictures that refer to ones before the range; the range proper
    // starts with its first picture that decodes.
    waitingForPicture_ = input_.IsDvd() && plan_.videoIn >= 0;
    auto open = [&](Track& track, int index, MediaKind kind) {
        if (index < 0) {
            return;
        }
        const AVStream* st = format->streams[index];
        track.index = index;
        track.kind = kind;
        track.timeBase = st->time_base;
        track.offset = av_rescale_q(startUs_, AV_TIME_BASE_Q, st->time_base);
        track.decoder =
            media::OpenDecoder(st, kind == MediaKind::Video ? plan_.videoDecoderThreads : 0);
    };
    open(video_, plan_.videoIn, MediaKind::Video);
    open(audio_, plan_.audioIn, MediaKind::Audio);
    if (plan_.subtitleIn >= 0) {
        OpenSubtitleTrack(plan_.subtitleIn);
    }
    // Streams nobody uses are not even read out of their packets.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (!TrackOf(static_cast<int>(i))) {
            format->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    knownStreams_ = format->nb_streams;
}

void DecodeStage::OpenSubtitleTrack(int index) {
    const AVStream* st = input_.Format()->streams[index];
    subtitle_.index = index;
    subtitle_.kind = MediaKind::Subtitle;
    subtitle_.timeBase = st->time_base;
    subtitle_.decoder = media::OpenSubpictureDecoder(st, input_.SubpicturePalette());
    plan_.subtitleIn = index;
}

DecodeStage::Track* DecodeStage::TrackOf(int streamIndex) {
    for (Track* track : {&video_, &audio_, &subtitle_}) {
        if (track->index >= 0 && track->index == streamIndex) {
            return track;
        }
    }
    return nullptr;
}

// A DVD subpicture stream can start long after the part of the range that was probed.
void DecodeStage::LookForLateSubtitle() {
    AVFormatContext* format = input_.Format();
    for (unsigned i = knownStreams_; i < format->nb_streams; ++i) {
        AVStream* st = format->streams[i];
        if (subtitle_.index < 0 && plan_.subtitleCode >= 0 &&
            st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE &&
            media::StreamIdMatchesCode(st->id, plan_.subtitleCode)) {
            OpenSubtitleTrack(static_cast<int>(i));
        } else {
            st->discard = AVDISCARD_ALL;
        }
    }
    knownStreams_ = format->nb_streams;
}

bool DecodeStage::Decode(Track& track, const AVPacket* packet) {
    if (packet) {
        ++track.packets;
    }
    // A damaged packet costs its pictures, not the run.
    const int sent = avcodec_send_packet(track.decoder.get(), packet);
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF && packet == nullptr) {
        return true;
    }
    while (true) {
        media::FramePtr frame = media::MakeFrame();
        const int got = avcodec_receive_frame(track.decoder.get(), frame.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return true;
        }
        if (got < 0) {
            if (got == AVERROR(ENOMEM)) {
                media::Check(got, "decoding");
            }
            // Broken data costs this packet's pictures; the decoder resynchronises itself.
            return true;
        }
        int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) {
            pts = track.nextPts == AV_NOPTS_VALUE ? track.offset : track.nextPts;
        }
        int64_t duration = media::FrameDuration(*frame);
        if (duration <= 0 && track.kind == MediaKind::Audio && frame->sample_rate > 0) {
            duration =
                av_rescale_q(frame->nb_samples, AVRational{1, frame->sample_rate}, track.timeBase);
        }
        track.nextPts = pts + (duration > 0 ? duration : 1);
        frame->pts = pts;
        ++track.frames;
        DecodedItem item;
        item.kind = track.kind;
        item.timeBase = track.timeBase;
        item.frame = std::move(frame);
        if (!Emit(std::move(item), track.kind == MediaKind::Video)) {
            return false;
        }
    }
}

bool DecodeStage::DecodeSubtitle(Track& track, const AVPacket* packet) {
    auto subtitle = media::SubtitlePtr(new AVSubtitle{});
    int got = 0;
    if (avcodec_decode_subtitle2(track.decoder.get(), subtitle.get(), &got,
                                 const_cast<AVPacket*>(packet)) < 0 ||
        !got) {
        return true;
    }
    DecodedItem item;
    item.kind = MediaKind::Subtitle;
    if (!media::SubtitleWindow(*subtitle, packet->pts, track.timeBase, item.subtitleStartUs,
                               item.subtitleEndUs)) {
        return true;
    }
    item.subtitle = std::move(subtitle);
    return Emit(std::move(item), false);
}

bool DecodeStage::Deliver(DecodedItem item, bool heavy) {
    // Times count from the source's start, or from the cut start when there is one.
    const int64_t originUs = startUs_ + plan_.cutStartUs;
    if (item.frame && item.frame->pts != AV_NOPTS_VALUE) {
        item.frame->pts -= av_rescale_q(originUs, AV_TIME_BASE_Q, item.timeBase);
        if (plan_.cutStartUs > 0 && !TrimToStart(item)) {
            return true;
        }
    }
    if (item.subtitle) {
        item.subtitleStartUs -= originUs;
        if (item.subtitleEndUs >= 0) {
            item.subtitleEndUs -= originUs;
            // A cue over before the cut is not shown at all.
            if (plan_.cutStartUs > 0 && item.subtitleEndUs <= 0) {
                return true;
            }
        }
        item.subtitleStartUs = std::max<int64_t>(0, item.subtitleStartUs);
    }
    return out_.Push(std::move(item), heavy);
}

bool DecodeStage::TrimToStart(DecodedItem& item) {
    AVFrame* frame = item.frame.get();
    if (frame->pts >= 0) {
        return true;
    }
    if (item.kind != MediaKind::Audio || frame->sample_rate <= 0) {
        return false;
    }
    // Sound: the samples before the start go, the rest begins at it.
    const int64_t early =
        av_rescale_q(-frame->pts, item.timeBase, AVRational{1, frame->sample_rate});
    if (early >= frame->nb_samples) {
        return false;
    }
    media::FramePtr rest = media::MakeFrame();
    rest->format = frame->format;
    rest->sample_rate = frame->sample_rate;
    rest->nb_samples = frame->nb_samples - static_cast<int>(early);
    if (av_channel_layout_copy(&rest->ch_layout, &frame->ch_layout) < 0 ||
        av_frame_get_buffer(rest.get(), 0) < 0) {
        return false;
    }
    av_samples_copy(rest->extended_data, frame->extended_data, 0, static_cast<int>(early),
                    rest->nb_samples, frame->ch_layout.nb_channels,
                    static_cast<AVSampleFormat>(frame->format));
    rest->pts = 0;
    item.frame = std::move(rest);
    return true;
}

void DecodeStage::SeekToCutStart() {
    if (plan_.cutStartUs <= 0) {
        return;
    }
    // Should the seek fail, everything is read from the start and dropped up to the cut:
    // slower, as exact.
    av_seek_frame(input_.Format(), -1, startUs_ + plan_.cutStartUs, AVSEEK_FLAG_BACKWARD);
}

bool DecodeStage::ReleaseHeld() {
    waitingForPicture_ = false;
    std::vector<std::pair<DecodedItem, bool>> held = std::move(held_);
    held_.clear();
    for (auto& [item, heavy] : held) {
        if (!Deliver(std::move(item), heavy)) {
            return false;
        }
    }
    return true;
}

bool DecodeStage::Emit(DecodedItem item, bool heavy) {
    if (!waitingForPicture_) {
        return Deliver(std::move(item), heavy);
    }
    if (item.kind == MediaKind::Video) {
        startUs_ = av_rescale_q(item.frame->pts, item.timeBase, AV_TIME_BASE_Q);
        return ReleaseHeld() && Deliver(std::move(item), heavy);
    }
    held_.emplace_back(std::move(item), heavy);
    // A range whose picture never decodes still converts its sound.
    return held_.size() < kMaxHeldItems || ReleaseHeld();
}

void DecodeStage::FixTimestamps(Track& track, AVPacket* packet) {
    const int64_t offset = av_rescale_q(tsOffsetUs_, AV_TIME_BASE_Q, track.timeBase);
    if (packet->pts != AV_NOPTS_VALUE) {
        packet->pts += offset;
    }
    if (packet->dts != AV_NOPTS_VALUE) {
        packet->dts += offset;
    }
    // Subpictures come seconds apart; their gaps are no clock jumps.
    if (packet->dts == AV_NOPTS_VALUE || track.kind == MediaKind::Subtitle) {
        return;
    }
    const bool restartable = input_.Format()->iformat->flags & AVFMT_TS_DISCONT;
    const int64_t limit = restartable ? kDiscontinuityUs : kImplausibleJumpUs;
    const int64_t dtsUs = av_rescale_q(packet->dts, track.timeBase, AV_TIME_BASE_Q);
    if (packet->pts != AV_NOPTS_VALUE &&
        std::abs(av_rescale_q(packet->pts, track.timeBase, AV_TIME_BASE_Q) - dtsUs) > limit) {
        packet->pts = AV_NOPTS_VALUE;  // a damaged presentation time; the decoder guesses
    }
    if (track.nextDtsUs != AV_NOPTS_VALUE) {
        const int64_t delta = dtsUs - track.nextDtsUs;
        if (restartable) {
            if (delta > kDiscontinuityUs || delta < -kDiscontinuityUs) {
                tsOffsetUs_ -= delta;
                const int64_t shift = av_rescale_q(delta, AV_TIME_BASE_Q, track.timeBase);
                packet->dts -= shift;
                if (packet->pts != AV_NOPTS_VALUE) {
                    packet->pts -= shift;
                }
            }
        } else if (delta > kImplausibleJumpUs || delta < -kImplausibleJumpUs) {
            packet->pts = AV_NOPTS_VALUE;
            packet->dts = AV_NOPTS_VALUE;
            return;
        }
    }
    // Compared with the last time itself, not time plus duration: a damaged duration must
    // not make every later packet look like a jump.
    track.nextDtsUs = av_rescale_q(packet->dts, track.timeBase, AV_TIME_BASE_Q);
}

void DecodeStage::ReadAll() {
    AVFormatContext* format = input_.Format();
    media::PacketPtr packet = media::MakePacket();
    int retries = 0;
    while (!enough_.load() && !status_.Failed()) {
        const int read = av_read_frame(format, packet.get());
        if (read == AVERROR(EAGAIN)) {
            if (++retries > kMaxRetries) {
                throw media::MediaError("the source stopped delivering data");
            }
            continue;
        }
        retries = 0;
        if (read == AVERROR_EOF) {
            break;
        }
        if (read < 0) {
            // Interrupted because the run is being stopped, not a fault of the source.
            if (read == AVERROR_EXIT || status_.Failed()) {
                status_.Fail("stopped");
                return;
            }
            throw media::MediaError("cannot read the source: " + media::AvErrorText(read));
        }
        if (format->nb_streams > knownStreams_) {
            LookForLateSubtitle();
        }
        Track* track = TrackOf(packet->stream_index);
        bool more = true;
        if (track) {
            FixTimestamps(*track, packet.get());
            more = track->kind == MediaKind::Subtitle ? DecodeSubtitle(*track, packet.get())
                                                      : Decode(*track, packet.get());
        }
        av_packet_unref(packet.get());
        if (!more) {
            return;
        }
    }
    for (Track* track : {&video_, &audio_}) {
        if (track->decoder && !enough_.load() && !Decode(*track, nullptr)) {
            return;
        }
    }
    if (!ReleaseHeld()) {
        return;
    }
    if (video_.frames == 0 && audio_.frames == 0) {
        throw media::MediaError("no picture or sound could be decoded from the source");
    }
}

void DecodeStage::Run() {
    // One encoder is the narrowest stage, and the decoder gives way to it. Encoder instances
    // side by side are not: there the one decoding thread sets the pace, and the instances
    // give way to it instead (chunked_video_encoder.cpp).
    if (plan_.videoInstances <= 1) {
        YieldToOtherStages();  // before the decoders start their own threads
    }
    try {
        OpenTracks();
        SeekToCutStart();
        ReadAll();
    } catch (const std::exception& error) {
        status_.Fail(error.what());
    }
    out_.Close();
}

}  // namespace encoder
