/*
 * Shows a value from 0 to 10000 by narrowing a bound skin object from the right; the left, top and
 * height stay as they were at Bind.
 */
#include "skin/skin_progress_bar.h"

#include <algorithm>

#include "skin/skin_surface.h"

namespace {

constexpr int kFullScale = 10000;

int Clamp(int value) {
    return std::clamp(value, 0, kFullScale);
}

}  // namespace

void SkinProgressBar::Bind(SkinObject* object, int fullWidth) {
    object_ = object;
    bound_ = object ? object->Rect() : QRect();
    fullWidth_ = std::max(0, fullWidth);
    // Bind does not resize the object; it keeps its rectangle until the first SetValue.
    value_ = 0;
}

int SkinProgressBar::RightEdgeFor(int left, int fullWidth, int value) {
    // 64-bit so that a wide bar cannot overflow; +half for nearest rounding.
    const qint64 scaled = qint64(std::max(0, fullWidth)) * Clamp(value);
    // Example: fullWidth 300, value 3333 gives 999900 + 5000 = 1004900, and /10000 gives 100, so
    // the right edge is left + 100.
    return left + static_cast<int>((scaled + kFullScale / 2) / kFullScale);
}

void SkinProgressBar::SetValue(int value) {
    value_ = Clamp(value);
    if (!object_)
        return;
    const int right = RightEdgeFor(bound_.left(), fullWidth_, value_);
    object_->SetRect(QRect(bound_.left(), bound_.top(), right - bound_.left(), bound_.height()));
    object_->Redraw();
}
