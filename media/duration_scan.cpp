#include "media/duration_scan.h"

#include <algorithm>

#include "media/ff_ptr.h"

namespace media {

std::optional<int64_t> ScanDuration(AVFormatContext* format, std::chrono::milliseconds budget) {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    PacketPtr packet = MakePacket();
    int64_t first = INT64_MAX;
    int64_t last = INT64_MIN;
    unsigned count = 0;
    int64_t videoPackets = 0;
    while (av_read_frame(format, packet.get()) >= 0) {
        const AVStream* st = format->streams[packet->stream_index];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++videoPackets;
        }
        const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (ts != AV_NOPTS_VALUE) {
            const int64_t start = av_rescale_q(ts, st->time_base, AV_TIME_BASE_Q);
            const int64_t end = av_rescale_q(ts + std::max<int64_t>(packet->duration, 0),
                                             st->time_base, AV_TIME_BASE_Q);
            first = std::min(first, start);
            last = std::max(last, end);
        }
        av_packet_unref(packet.get());
        // The clock is read now and then only; it costs more than a packet.
        if (++count % 256 == 0 && std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
    }
    if (first != INT64_MAX && last > first) {
        return last - first;
    }
    // Raw video without times: one packet per picture at the stream's rate.
    if (format->nb_streams == 1 && videoPackets > 0) {
        const AVStream* st = format->streams[0];
        const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
        if (rate.num > 0 && rate.den > 0) {
            return av_rescale_q(videoPackets, av_inv_q(rate), AV_TIME_BASE_Q);
        }
    }
    return std::nullopt;
}

namespace {

constexpr int64_t kFirstTailUs = 10 * int64_t{AV_TIME_BASE};

// The end of the last packet of stream index from the read position on; nothing when none
// of its packets came by.
std::optional<int64_t> LastPacketEnd(AVFormatContext* format, int index,
                                     std::chrono::steady_clock::time_point deadline,
                                     bool* overBudget) {
    PacketPtr packet = MakePacket();
    const AVStream* st = format->streams[index];
    std::optional<int64_t> end;
    unsigned count = 0;
    while (av_read_frame(format, packet.get()) >= 0) {
        if (packet->stream_index == index) {
            const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (ts != AV_NOPTS_VALUE) {
                const int64_t packetEnd = av_rescale_q(ts + std::max<int64_t>(packet->duration, 0),
                                                       st->time_base, AV_TIME_BASE_Q);
                end = std::max(end.value_or(packetEnd), packetEnd);
            }
        }
        av_packet_unref(packet.get());
        if (++count % 256 == 0 && std::chrono::steady_clock::now() > deadline) {
            *overBudget = true;
            return std::nullopt;
        }
    }
    return end;
}

}  // namespace

std::optional<int64_t> VideoStreamEnd(AVFormatContext* format, std::chrono::milliseconds budget) {
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        return std::nullopt;
    }
    const AVStream* st = format->streams[index];
    const int64_t origin = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
        const int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
        return av_rescale_q(start + st->duration, st->time_base, AV_TIME_BASE_Q) - origin;
    }
    // Stretches before the end, four times longer each time, until one holds a picture: a
    // whole file costs a little more than reading it once, a sound one only its last seconds.
    const auto deadline = std::chrono::steady_clock::now() + budget;
    const int64_t length = format->duration == AV_NOPTS_VALUE ? 0 : format->duration;
    for (int64_t tail = kFirstTailUs;; tail *= 4) {
        const int64_t from = std::max<int64_t>(0, length - tail);
        if (av_seek_frame(format, -1, origin + from, AVSEEK_FLAG_BACKWARD) < 0 && from > 0) {
            continue;  // no seeking here: read it all
        }
        bool overBudget = false;
        const std::optional<int64_t> end = LastPacketEnd(format, index, deadline, &overBudget);
        if (end) {
            return *end - origin;
        }
        if (overBudget || from == 0) {
            return std::nullopt;
        }
    }
}

}  // namespace media
