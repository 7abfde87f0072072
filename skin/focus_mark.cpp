/*
 * Draws the focus frame as two nested rectangles inset from the area, saving and restoring the
 * painter's state around them.
 */
#include "skin/focus_mark.h"

#include <QPainter>
#include <QPen>

void PaintFocusMark(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x1f, 0x66, 0xd1), 2));
    painter.drawRect(area.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(area.adjusted(3, 3, -4, -4));
    painter.restore();
}
