/*
 * Encodes filtered frames and writes the resulting packets into the output container. Pictures are
 * encoded on Run's thread and sound on a thread Run starts; both reach HandlePacket only with
 * muxMutex_ held. Packets that arrive before the header are kept in pending_ until every planned
 * stream has an encoder, or until the count or byte limit is hit. The header is then written and
 * the held packets flushed in order. When several video encoder instances exist, a
 * ChunkedVideoEncoder takes the pictures and its callback feeds the same HandlePacket. Finish
 * drains the encoders, forces the header out and writes the trailer.
 */
#include "encoder/mux_stage.h"

#include "encoder/hdr_metadata.h"
#include "encoder/stage_times.h"
#include "media/av_error.h"

namespace encoder {

namespace {
// Packets kept while a planned stream has not produced its first frame. Past this the
// header is written without that stream rather than holding the whole file in memory.
constexpr size_t kMaxPending = 2048;
// 32 MiB of packet payload.
constexpr int64_t kMaxPendingBytes = 32 << 20;
}  // namespace

MuxStage::MuxStage(AVFormatContext* output, bool videoPlanned, bool audioPlanned,
                   const std::map<std::string, std::string>& muxerOptions, OutputEncoders& encoders,
                   FilteredQueue& pictures, FilteredQueue& sounds, RunStatus& status,
                   ProgressCounters& progress)
    : output_(output),
      muxerOptions_(muxerOptions),
      encoders_(encoders),
      pictures_(pictures),
      sounds_(sounds),
      status_(status),
      progress_(progress) {
    video_.planned = videoPlanned;
    audio_.planned = audioPlanned;
    // The abort callback may run on another thread; taking chunkedMutex_ keeps it from racing with
    // EncodeVideo creating the chunked encoder or StopChunking destroying it.
    status_.OnAbort([this] {
        std::lock_guard lock(chunkedMutex_);
        if (chunked_) {
            chunked_->Abort();
        }
    });
}

MuxStage::~MuxStage() {
    // Destroying a joinable std::thread terminates the program, and the audio thread uses this
    // object, so it is joined before the members go.
    JoinAudio();
}

void MuxStage::MaybeWriteHeader(bool force) {
    if (headerWritten_) {
        return;
    }
    // Looked up again on every call because encoders can be opened after packets for the other
    // stream have started arriving.
    video_.encoder = encoders_.Get(MediaKind::Video);
    audio_.encoder = encoders_.Get(MediaKind::Audio);
    const bool waiting = (video_.planned && !video_.encoder) || (audio_.planned && !audio_.encoder);
    // For example, with video open but audio still missing, video packets pile up here until 2048
    // of them or 32 MiB are held; after that the header goes out without audio.
    if (waiting && !force && pending_.size() < kMaxPending && pendingBytes_ < kMaxPendingBytes) {
        return;
    }
    // Forced or past the limits with no encoder at all, there is nothing to put in the file.
    if (!video_.encoder && !audio_.encoder) {
        throw media::MediaError("no picture or sound could be decoded from the source");
    }
    for (Track* track : {&video_, &audio_}) {
        if (!track->encoder) {
            // Clearing planned and leaving stream null makes Write drop any packets this kind
            // produces later.
            track->planned = false;
            continue;
        }
        AVStream* st = avformat_new_stream(output_, nullptr);
        if (!st) {
            throw media::MediaError("out of memory");
        }
        media::Check(avcodec_parameters_from_context(st->codecpar, track->encoder),
                     "output stream");
        // avformat_write_header may still change the stream's time base, which is why Write
        // rescales each packet from the encoder's base to the stream's.
        st->time_base = track->encoder->time_base;
        if (track->encoder->codec_type == AVMEDIA_TYPE_VIDEO) {
            st->avg_frame_rate = track->encoder->framerate;
            st->r_frame_rate = track->encoder->framerate;
            st->sample_aspect_ratio = track->encoder->sample_aspect_ratio;
            if (const std::optional<media::PictureColour> hdr = encoders_.VideoHdr()) {
                AddHdrSideData(*st, *hdr);
            }
        }
        track->stream = st;
    }
    media::Dictionary options;
    for (const auto& [key, value] : muxerOptions_) {
        options.Set(key.c_str(), value.c_str());
    }
    media::Check(avformat_write_header(output_, options.Address()), "cannot write the output");
    headerWritten_ = true;
    // headerWritten_ is already true, so any packet handled after this goes straight to Write
    // instead of back into the buffer.
    std::vector<Pending> pending = std::move(pending_);
    pendingBytes_ = 0;
    for (Pending& item : pending) {
        Write(item.kind, item.packet.get());
    }
}

void MuxStage::Write(MediaKind kind, AVPacket* packet) {
    Track& track = TrackOf(kind);
    if (!track.stream) {
        return;  // a stream that started too late to be in the file
    }
    // The packet is converted into the stream's time base before any timestamp comparison, so
    // lastDts is kept in the stream's units.
    av_packet_rescale_ts(packet, track.encoder->time_base, track.stream->time_base);
    packet->stream_index = track.stream->index;
    // Muxers refuse decoding times that go backwards; a glitch in the source must not end
    // the run, so the time is moved on just enough.
    if (packet->dts != AV_NOPTS_VALUE && track.lastDts != AV_NOPTS_VALUE) {
        const bool nonStrict = output_->oformat->flags & AVFMT_TS_NONSTRICT;
        // Strict muxers need each DTS greater than the last, while non-strict ones accept equal
        // values. For example, with a strict muxer, lastDts 100 and a packet with DTS 98 and PTS
        // 99, least is 101; PTS moves by 3 to 102 and DTS becomes 101.
        const int64_t least = nonStrict ? track.lastDts : track.lastDts + 1;
        if (packet->dts < least) {
            // PTS is shifted by the same amount only when it is not already below DTS, keeping the
            // gap between the two unchanged.
            if (packet->pts != AV_NOPTS_VALUE && packet->pts >= packet->dts) {
                packet->pts += least - packet->dts;
            }
            packet->dts = least;
        }
    }
    if (packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE &&
        packet->pts < packet->dts) {
        // A PTS still below DTS is raised to it, since a frame cannot be shown before it is
        // decoded.
        packet->pts = packet->dts;
    }
    if (packet->dts != AV_NOPTS_VALUE) {
        track.lastDts = packet->dts;
    }
    if (packet->pts != AV_NOPTS_VALUE) {
        // Progress time is the packet's end, PTS plus duration, in microseconds; a negative
        // duration counts as zero, and the value only ever grows.
        const int64_t endUs = av_rescale_q(packet->pts + std::max<int64_t>(packet->duration, 0),
                                           track.stream->time_base, AV_TIME_BASE_Q);
        if (endUs > progress_.timeUs.load()) {
            progress_.timeUs = endUs;
        }
    }
    media::Check(av_interleaved_write_frame(output_, packet), "cannot write the output");
    // Formats that write no file of their own have no pb, so the byte count is only read when it
    // exists.
    if (output_->pb) {
        const int64_t position = avio_tell(output_->pb);
        if (position > progress_.bytes.load()) {
            progress_.bytes = position;
        }
    }
}

void MuxStage::HandlePacket(MediaKind kind, media::PacketPtr packet) {
    if (!headerWritten_) {
        // Only the payload size is counted toward the memory limit, not the packet structures.
        pendingBytes_ += packet->size;
        pending_.push_back(Pending{kind, std::move(packet)});
        MaybeWriteHeader(false);
        return;
    }
    Write(kind, packet.get());
}

void MuxStage::Encode(MediaKind kind, AVFrame* frame) {
    AVCodecContext* encoder = encoders_.Get(kind);
    if (!encoder) {
        return;
    }
    const StageScope encoding(kind == MediaKind::Video ? Stage::Encode : Stage::Audio);
    // AVERROR_EOF here means the encoder was already drained, so a second flush is ignored instead
    // of failing the run.
    const int sent = avcodec_send_frame(encoder, frame);
    if (sent == AVERROR_EOF) {
        return;
    }
    media::Check(sent, std::string("encoding with ") + encoder->codec->name);
    // One send can yield several packets, so the loop drains until the encoder answers EAGAIN (it
    // needs more input) or EOF.
    while (true) {
        media::PacketPtr packet = media::MakePacket();
        const int got = avcodec_receive_packet(encoder, packet.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return;
        }
        media::Check(got, std::string("encoding with ") + encoder->codec->name);
        const StageScope muxing(Stage::Mux);
        // The lock is taken per packet because the audio thread and the chunked encoder's threads
        // write into the same format context.
        std::lock_guard lock(muxMutex_);
        HandlePacket(kind, std::move(packet));
    }
}

void MuxStage::EncodeVideo(media::FramePtr frame) {
    // The choice is made once, on the first picture, when the video encoders are already open; a
    // null first instance is reported as zero instances.
    if (!chunkingChecked_) {
        chunkingChecked_ = true;
        std::vector<AVCodecContext*> instances = encoders_.VideoInstances();
        NoteVideoInstances(instances.front() ? static_cast<int>(instances.size()) : 0);
        if (instances.size() > 1) {
            const StageScope starting(Stage::Encode, StageScope::kStartsThreads);
            std::lock_guard lock(chunkedMutex_);
            // The callback runs on the chunked encoder's threads, so it takes muxMutex_ itself
            // before handing the packet on.
            chunked_ = std::make_unique<ChunkedVideoEncoder>(
                std::move(instances), encoders_.FramesPerChunk(), [this](media::PacketPtr packet) {
                    std::lock_guard muxLock(muxMutex_);
                    HandlePacket(MediaKind::Video, std::move(packet));
                });
        }
    }
    if (chunked_) {
        chunked_->Send(std::move(frame));
    } else {
        Encode(MediaKind::Video, frame.get());
    }
}

void MuxStage::StopChunking() {
    std::lock_guard lock(chunkedMutex_);
    chunked_.reset();  // stops and joins its threads before the encoders can go
}

void MuxStage::AudioLoop() {
    try {
        while (auto item = sounds_.Pop()) {
            Encode(MediaKind::Audio, item->frame.get());
        }
        // Audio is drained with a null frame only when the run has not failed, so a failed run
        // leaves no half-flushed encoder writing packets.
        if (!status_.Failed()) {
            Encode(MediaKind::Audio, nullptr);
        }
    } catch (const std::exception& error) {
        status_.Fail(error.what());
    }
}

void MuxStage::JoinAudio() {
    if (audioThread_.joinable()) {
        audioThread_.join();
    }
}

void MuxStage::Finish() {
    // Video is drained either through the chunked encoder or by sending a null frame to the single
    // encoder.
    if (chunked_) {
        chunked_->Finish();
    } else {
        Encode(MediaKind::Video, nullptr);
    }
    std::lock_guard lock(muxMutex_);
    // Forcing the header here covers a planned stream that never opened and a run too short to
    // reach the limits.
    MaybeWriteHeader(true);
    media::Check(av_write_trailer(output_), "cannot finish the output");
    if (output_->pb) {
        avio_flush(output_->pb);
        // Write errors that the muxer did not report are checked on the I/O context after the
        // flush.
        if (output_->pb->error < 0) {
            media::Check(output_->pb->error, "cannot write the output");
        }
        // Muxers that patch their header end with the position near the start.
        const int64_t size = avio_size(output_->pb);
        if (size > progress_.bytes.load()) {
            progress_.bytes = size;
        }
    }
    finished_ = true;
}

void MuxStage::Run() {
    try {
        if (audio_.planned) {
            // The audio thread is started only for a planned audio stream, so JoinAudio has
            // nothing to join otherwise.
            audioThread_ = std::thread([this] {
                const StageThread stageThread(Stage::Audio);
                AudioLoop();
            });
        }
        while (auto item = pictures_.Pop()) {
            // Frames are counted as they leave the queue, before they are encoded.
            ++progress_.frames;
            EncodeVideo(std::move(item->frame));
        }
        // The sound must be complete before the trailer goes out.
        JoinAudio();
        // After a failure the trailer is not written, and finished_ stays false.
        if (!status_.Failed()) {
            Finish();
        }
    } catch (const std::exception& error) {
        status_.Fail(error.what());
    }
    // Runs after success and failure alike, so the chunked encoder's threads are stopped before
    // the encoders they use can be closed.
    StopChunking();
    // Nothing may wait on a queue whose consumer has gone.
    pictures_.Abort();
    sounds_.Abort();
    // This second join covers an exception thrown before the first one was reached.
    JoinAudio();
}

}  // namespace encoder
