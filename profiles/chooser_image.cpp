#include "profiles/chooser_image.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QPixmapCache>

ChooserImage::ChooserImage(const QString& name, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ChooserImage::ShowPicture(const QString& path) {
    if (path == path_)
        return;
    path_ = path;
    // Hover swaps pictures on every cell the pointer crosses: keep them in memory.
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture) && picture.load(path))
        QPixmapCache::insert(path, picture);
    if (picture.isNull())
        clear();
    else
        setPixmap(picture);
}

void ChooserImage::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    emit Entered();
}

void ChooserImage::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit Left();
}

void ChooserImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    event->accept();
}

void ChooserImage::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release on the same picture.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit Clicked();
}
