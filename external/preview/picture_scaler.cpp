/*
 * Pictures are scaled with one cached swscale context. DisplaySize stretches the width by the
 * sample aspect, and FitInto places that shape centred in the panel. ScaleInto converts the frame
 * directly into a rectangle of an existing QImage. ToPanel uses it for letterboxed panel pictures;
 * ToDisplaySize uses it for snapshots at display size.
 */
#include "external/preview/picture_scaler.h"

#include <algorithm>
#include <cmath>

namespace preview {

QSize DisplaySize(int width, int height, AVRational sampleAspect) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    if (sampleAspect.num <= 0 || sampleAspect.den <= 0) {
        return {width, height};
    }
    // For example, 720x480 at 8:9 gives 640x480; the width never rounds below 1.
    const double displayWidth = width * av_q2d(sampleAspect);
    return {std::max(1, int(std::lround(displayWidth))), height};
}

QRect FitInto(QSize display, QSize panel) {
    if (display.isEmpty() || panel.isEmpty()) {
        return {};
    }
    // A 768x576 display in a 1000x600 panel fits as 800x600 at x offset 100, y offset 0.
    const QSize fitted = display.scaled(panel, Qt::KeepAspectRatio);
    return {(panel.width() - fitted.width()) / 2, (panel.height() - fitted.height()) / 2,
            std::max(1, fitted.width()), std::max(1, fitted.height())};
}

bool PictureScaler::ScaleInto(const AVFrame* frame, QImage& image, QRect target,
                              AVPixelFormat format) {
    // The cached context is reused while sizes and formats stay the same; release and reset keep
    // sws_ as its only owner.
    sws_.reset(sws_getCachedContext(
        sws_.release(), frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
        target.width(), target.height(), format, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws_) {
        return false;
    }
    const int pixelBytes = image.depth() / 8;
    // Only the first plane is written, starting at the target's corner and using the image's own
    // stride, so the pixels outside the target are left as they are.
    uint8_t* destination[4] = {
        image.bits() + target.y() * image.bytesPerLine() + target.x() * pixelBytes, nullptr,
        nullptr, nullptr};
    const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    // sws_scale reports the number of rows written; zero or less counts as failure.
    return sws_scale(sws_.get(), frame->data, frame->linesize, 0, frame->height, destination,
                     strides) > 0;
}

QImage PictureScaler::ToPanel(const AVFrame* frame, AVRational sampleAspect, QSize panel) {
    const QRect target = FitInto(DisplaySize(frame->width, frame->height, sampleAspect), panel);
    if (target.isEmpty()) {
        return {};
    }
    QImage image(panel, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::black);
    // AV_PIX_FMT_RGB32 is 0xAARRGGBB in native order, as QImage keeps it.
    return ScaleInto(frame, image, target, AV_PIX_FMT_RGB32) ? image : QImage();
}

QImage PictureScaler::ToDisplaySize(const AVFrame* frame, AVRational sampleAspect) {
    const QSize size = DisplaySize(frame->width, frame->height, sampleAspect);
    if (size.isEmpty()) {
        return {};
    }
    QImage image(size, QImage::Format_RGB888);
    if (image.isNull()) {
        return {};
    }
    return ScaleInto(frame, image, QRect(QPoint(0, 0), size), AV_PIX_FMT_RGB24) ? image : QImage();
}

}  // namespace preview
