/*
 * Clamps floating-point audio samples in a decoded frame to -1..1 in place, turns NaN into 0, and
 * counts the samples it changed. LimitSamples picks float or double from the packed form of the
 * frame's format and hands each plane to the Limit template.
 */
#include "encoder/sample_guard.h"

#include <cmath>

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace encoder {

namespace {

template <typename T>
int Limit(T* samples, int count) {
    int changed = 0;
    for (int i = 0; i < count; ++i) {
        const T v = samples[i];
        if (std::isnan(v)) {
            samples[i] = 0;
        } else if (v > 1) {
            samples[i] = 1;
        } else if (v < -1) {
            samples[i] = -1;
        } else {
            continue;
        }
        ++changed;
    }
    return changed;
}

}  // namespace

int LimitSamples(AVFrame* frame) {
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    if (packed != AV_SAMPLE_FMT_FLT && packed != AV_SAMPLE_FMT_DBL) {
        return 0;
    }
    const int channels = frame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    // Planar frames have one plane per channel, each holding nb_samples values. Packed frames have
    // a single interleaved plane, so 1024 stereo samples give 2048 values in plane 0.
    const int planes = planar ? channels : 1;
    const int perPlane = frame->nb_samples * (planar ? 1 : channels);
    int changed = 0;
    for (int p = 0; p < planes; ++p) {
        if (packed == AV_SAMPLE_FMT_FLT) {
            changed += Limit(reinterpret_cast<float*>(frame->extended_data[p]), perPlane);
        } else {
            changed += Limit(reinterpret_cast<double*>(frame->extended_data[p]), perPlane);
        }
    }
    return changed;
}

}  // namespace encoder
