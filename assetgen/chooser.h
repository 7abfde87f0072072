#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures of the profile chooser.
//
//   images/main/general|move/<base>.bmp   category selectors, 153 x 27 (first) or 25
//   images/main/footer.bmp                 foot of the selector column, 153 x 31
//   images/main/back.bmp                   backdrop behind an open panel, 311 x 358
//   images/main/1.bmp .. 14.bmp            category icons, 16 x 16
//   images/sub/general|move/<N>.bmp        profile cells 1..145
//   images/sub/general|move/<ed>/<N>.bmp   cells of the panels an edition draws apart
//                                          (ed: mp4, mkv, audio)
//   images/sub/strip_<page>.bmp            bottom strip of the paged panels, 240 x 17
//   images/sub/<Image2|Image5|Image93..Image100>[on].bmp   page switches, 71 x 17

constexpr int kPanelHeight = 358;
constexpr int kPanelWidth = 310;
constexpr int kFlyoutWidth = 311;
constexpr int kStripHeight = 17;

struct ProfilePanel;

// Cell `index` of a panel at its size there (profiles/chooser_layout.h, CellPlaces: the
// first cell 53 high, the others 48, the last one down to the panel's foot or page strip).
enum class CellLook { Normal, Highlighted };
QImage DrawCell(const ProfilePanel& panel, int index, QSize size, CellLook look);

bool WriteChooser(const QString& distFolder, QString* error);
