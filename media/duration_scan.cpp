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

}  // namespace media
