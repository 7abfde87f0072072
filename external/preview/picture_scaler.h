// Scales decoded pictures for the panel and for snapshots with swscale.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include "media/ff_ptr.h"

namespace preview {

// A picture's size as it is meant to be seen: its own height, and the width its aspect asks
// for (720x576 at 4:3 gives 768x576).
QSize DisplaySize(int width, int height, AVRational sampleAspect);

// The largest rectangle of the display's shape that fits the panel, centred in it.
QRect FitInto(QSize display, QSize panel);

class PictureScaler {
  public:
    // The frame inside a black panel-sized picture; a null image when that cannot be made.
    QImage ToPanel(const AVFrame* frame, AVRational sampleAspect, QSize panel);
    // The frame at its display size as 24-bit RGB; a null image on failure.
    QImage ToDisplaySize(const AVFrame* frame, AVRational sampleAspect);

  private:
    bool ScaleInto(const AVFrame* frame, QImage& image, QRect target, AVPixelFormat format);

    media::SwsPtr sws_;
};

}  // namespace preview
