// Damaged sources can decode to floating-point samples far outside the usual range (or
// not numbers at all), and some encoders abort the whole process on them (LAME does).
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

namespace encoder {

// Limits float and double samples to -1..1 and replaces non-numbers by silence. Other
// sample formats cannot hold such values and are left alone. Returns how many changed.
int LimitSamples(AVFrame* frame);

}  // namespace encoder
