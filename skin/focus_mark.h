#pragma once

#include <QRect>

class QPainter;

// The frame that shows which button of the skinned surface has the keyboard focus: a dark
// and a light ring, so that it stays visible on light and dark pictures alike.
void PaintFocusMark(QPainter& painter, const QRect& area);
