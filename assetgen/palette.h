#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

// One palette for every picture, matching the flat colours of skn.skn:
// the pictures sit on those surfaces and must blend into them.
namespace Palette {
inline const QColor kAccent{0x2d, 0x7f, 0xf9};
inline const QColor kAccentDark{0x1f, 0x66, 0xd1};
inline const QColor kAccentDeep{0x1a, 0x5b, 0xbd};
inline const QColor kAccentLight{0x4a, 0x92, 0xfb};
inline const QColor kAccentTint{0xe8, 0xf1, 0xfe};
inline const QColor kAccentTintDown{0xd4, 0xe5, 0xfd};
inline const QColor kAccentBorder{0xbc, 0xd6, 0xfb};
inline const QColor kInk{0x1f, 0x29, 0x33};
inline const QColor kInkSoft{0x3b, 0x47, 0x54};
inline const QColor kMuted{0x66, 0x72, 0x7f};
inline const QColor kFaint{0x8a, 0x95, 0xa3};
inline const QColor kDisabledInk{0xb3, 0xbc, 0xc6};
inline const QColor kLine{0xd5, 0xdb, 0xe3};
inline const QColor kLineSoft{0xe6, 0xea, 0xef};
inline const QColor kEdge{0xa9, 0xb4, 0xc1};  // outline of pictures that float over others
inline const QColor kButtonBorder{0xc4, 0xcc, 0xd6};
inline const QColor kWindow{0xee, 0xf1, 0xf5};
inline const QColor kPanel{0xff, 0xff, 0xff};
inline const QColor kPanelAlt{0xf6, 0xf8, 0xfa};
inline const QColor kTitleBand{0x1e, 0x27, 0x33};
inline const QColor kMenuBar{0x27, 0x31, 0x40};
inline const QColor kMenuText{0xd5, 0xdc, 0xe5};
inline const QColor kMenuHover{0x3a, 0x46, 0x57};
inline const QColor kBrand{0xf2, 0x8c, 0x28};  // the brand edition's own colour
}  // namespace Palette

// A font of the family the skin surface uses, at a pixel size.
QFont UiFont(int pixelSize, bool bold = false, bool condensed = false);

// An opaque picture filled with one colour, ready to paint on.
QImage NewPicture(QSize size, const QColor& fill);

// Saves a picture under the program folder, creating folders as needed.
// Returns false and fills *error when the file cannot be written.
bool SavePicture(const QImage& image, const QString& path, QString* error);
