#include "external/preview/picture_view.h"

#include <QEvent>
#include <QPainter>

namespace preview {

PictureView::PictureView(QWidget* panel, PanelSize& size) : QWidget(panel), size_(size) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks belong to the program's panel, not to the picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->installEventFilter(this);
    FillPanel();
    show();
}

void PictureView::SetPicture(QImage image) {
    picture_ = std::move(image);
    update();
}

void PictureView::FillPanel() {
    setGeometry(parentWidget()->rect());
    size_.Set(size());
}

bool PictureView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        FillPanel();
    }
    return QWidget::eventFilter(watched, event);
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    if (picture_.size() == size()) {
        painter.drawImage(0, 0, picture_);
        return;
    }
    // Scaled for an older size of the panel; the next picture fits again.
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(rect(), picture_);
}

}  // namespace preview
