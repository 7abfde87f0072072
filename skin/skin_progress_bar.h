#pragma once

#include <QRect>

class SkinObject;

// A progress picture of the skin: its rectangle is remembered when bound,
// and a value in hundredths of a per cent moves its right edge.
class SkinProgressBar {
  public:
    SkinProgressBar() = default;
    void Bind(SkinObject* object, int fullWidth);
    // 0..10000; larger values count as 10000, negative as 0. The right edge
    // becomes left + fullWidth * value / 10000, rounded to the nearest pixel.
    void SetValue(int value);
    int Value() const { return value_; }
    // The right edge a value gives, for a bar whose left edge is left.
    static int RightEdgeFor(int left, int fullWidth, int value);

  private:
    SkinObject* object_ = nullptr;
    QRect bound_;
    int fullWidth_ = 0;
    int value_ = 0;
};
