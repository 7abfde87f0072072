/*
 * Draws a focusable button from three pictures and turns mouse and key input into its signals.
 * paintEvent picks a picture from the enabled, hovering and pressed flags, which the enter, leave,
 * press, release and enable-change handlers keep current. Left is emitted only after an Entered it
 * has not yet answered, as tracked by entered_.
 */
#include "skin/image_button.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "skin/focus_mark.h"

ImageButton::ImageButton(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

bool ImageButton::LoadImages(const QString& normalPath, const QString& hoverPath,
                             const QString& disabledPath, QString* error) {
    QPixmap normal;
    QPixmap hover;
    QPixmap disabled;
    const struct {
        const QString& path;
        QPixmap* target;
    } wanted[] = {{normalPath, &normal}, {hoverPath, &hover}, {disabledPath, &disabled}};
    // Pictures load into locals first, so a failure on any of the three leaves the current ones
    // untouched.
    for (const auto& w : wanted) {
        if (!w.target->load(w.path)) {
            if (error)
                *error = QStringLiteral("Cannot read the picture %1").arg(w.path);
            return false;
        }
    }
    normal_ = normal;
    hover_ = hover;
    disabled_ = disabled;
    update();
    return true;
}

void ImageButton::SetHint(const QString& hint) {
    setToolTip(hint);
    setAccessibleName(hint);
    if (accessibleDescription().isEmpty())
        setAccessibleDescription(hint);
}

void ImageButton::paintEvent(QPaintEvent*) {
    const QPixmap* picture = &normal_;
    if (!isEnabled())
        picture = &disabled_;
    else if (hovering_ || pressed_)
        picture = &hover_;
    // A missing hover or disabled picture falls back to the normal one; with no normal picture
    // nothing is drawn.
    if (picture->isNull())
        picture = &normal_;
    if (picture->isNull())
        return;
    QPainter p(this);
    // Pressing nudges the picture so the click is felt.
    const QPoint offset = isEnabled() && pressed_ && hovering_ ? QPoint(0, 1) : QPoint(0, 0);
    // A picture of the widget's exact size is drawn unscaled; any other size is stretched over the
    // whole rect with smoothing.
    if (picture->size() == size()) {
        p.drawPixmap(offset, *picture);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect().translated(offset), *picture);
    }
    if (hasFocus())
        PaintFocusMark(p, rect());
}

void ImageButton::enterEvent(QEnterEvent*) {
    if (!isEnabled())
        return;
    hovering_ = true;
    entered_ = true;
    update();
    emit Entered();
}

void ImageButton::leaveEvent(QEvent*) {
    // Reported even when the button was disabled meanwhile, so that whoever
    // showed a hover text can take it back.
    const bool was = entered_;
    hovering_ = false;
    entered_ = false;
    pressed_ = false;
    update();
    if (was)
        emit Left();
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled())
        return;
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
    // Pressed goes out for any mouse button, but only the left one arms a click.
    emit Pressed();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    // A click needs the left press to have started on this button and the release to fall inside
    // it; dragging out before releasing cancels it.
    if (isEnabled() && wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        emit Clicked();
    }
}

void ImageButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // A button disabled under the pointer must not keep its hover look,
        // and one enabled under it takes the hover look at once.
        pressed_ = false;
        hovering_ = isEnabled() && underMouse();
        update();
    }
    QWidget::changeEvent(event);
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Any modifier but the keypad one hands the key on to QWidget: keypad Enter clicks,
            // Ctrl+Enter does not.
            if (event->modifiers() & ~Qt::KeypadModifier) {
                break;
            }
            if (isEnabled()) {
                emit Pressed();
                emit Clicked();
            }
            // Accepted even while disabled, so the key does not propagate to the parent.
            event->accept();
            return;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

void ImageButton::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void ImageButton::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}
