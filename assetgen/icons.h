#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// Line icons drawn from paths on a 24 x 24 design grid and scaled into box.
// accent colours the highlights of two-tone icons; pass the main colour for
// a one-tone look (disabled buttons, highlighted cells).
void DrawIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& color,
              const QColor& accent);

// The icon names DrawIcon knows.
QStringList IconNames();

// Icon name of a profile category (1..13); 14 and anything else give a
// generic mark.
QString CategoryIconName(int category);
