// The child widget that fills the program's panel and shows the latest picture.
#pragma once

#include <QImage>
#include <QWidget>

#include "external/preview/panel_size.h"

namespace preview {

class PictureView : public QWidget {
  public:
    PictureView(QWidget* panel, PanelSize& size);

    void SetPicture(QImage image);

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Follows the panel's size.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillPanel();

    QImage picture_;
    PanelSize& size_;
};

}  // namespace preview
