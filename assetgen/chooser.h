#pragma once

#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>

// Pictures of the profile chooser.
//
//   images/main/general|move/<base>.bmp   category selectors, 153 x 27 (first) or 25
//   images/main/footer.bmp                 foot of the selector column, 153 x 31
//   images/main/back.bmp                   backdrop behind an open panel, 311 x 358
//   images/main/1.bmp .. 14.bmp            category icons, 16 x 16
//   images/sub/general|move/<N>.bmp        profile cells 1..132
//   images/sub/strip_<page>.bmp            bottom strip of the paged panels, 240 x 17
//   images/sub/<Image94|Image93|Image2|Image5>[on].bmp   page switches, 71 x 17

constexpr int kPanelHeight = 358;
constexpr int kPanelWidth = 310;
constexpr int kFlyoutWidth = 311;
constexpr int kStripHeight = 17;

// The size of every cell picture 1..132: the first cell of a panel is 53
// high, the others 48, and the last one fills the panel down to its bottom
// (or down to the page strip of the paged panels).
QMap<int, QSize> CellSizes();

enum class CellLook { Normal, Highlighted };
QImage DrawCell(int cell, QSize size, CellLook look);

bool WriteChooser(const QString& distFolder, QString* error);
