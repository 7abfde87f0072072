// The size of the panel the pictures fill: set on the window thread, read by the decoder.
#pragma once

#include <QSize>
#include <atomic>

namespace preview {

class PanelSize {
  public:
    void Set(QSize size) {
        width_ = size.width();
        height_ = size.height();
    }
    QSize Get() const { return {width_.load(), height_.load()}; }

  private:
    std::atomic<int> width_{0};
    std::atomic<int> height_{0};
};

}  // namespace preview
