#pragma once

#include <cstdint>

// a * b / c rounded to the nearest whole number (halves away from zero),
// with a 64-bit product; -1 when c is 0. Bar positions and seconds convert
// with it.
inline int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return -1;
    const int64_t product = int64_t{a} * b;
    int64_t quotient = product / c;
    const int64_t remainder = product % c;
    const int64_t twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    if (twice >= (c < 0 ? -int64_t{c} : int64_t{c}))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    return static_cast<int32_t>(quotient);
}
