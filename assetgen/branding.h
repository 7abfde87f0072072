#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include "editions/edition_info.h"

// The edition table data/editions.txt: link name | product | web page | support.
// Blank lines and lines starting with '#' are skipped. A line with fewer
// than four fields is an error naming its line number.
bool ReadEditionTable(const QString& path, QList<EditionInfoRecord>* editions, QString* error);

// "ipod-video-converter" -> "iPod Video Converter".
QString ProductNameOf(const QString& editionTitle);

constexpr int kProductNameWidth = 330;
constexpr int kProductNameHeight = 28;

// The product-name picture shown in the title band; the brand edition
// ("valdor") has a look of its own.
QImage DrawProductName(const QString& editionTitle);
QImage DrawApplicationIcon(int side);

// Writes images/main/<EditionTitle>.bmp for every edition, the program
// icon, and softinfo.dat.
bool WriteBranding(const QString& dataFolder, const QString& distFolder, QString* error);
