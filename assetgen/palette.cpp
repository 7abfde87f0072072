/*
 * Helpers shared by the picture writers: a font at a pixel size, a blank canvas filled with one
 * colour, and a save that makes the folder first.
 */
#include "assetgen/palette.h"

#include <QDir>
#include <QFileInfo>

QFont UiFont(int pixelSize, bool bold, bool condensed) {
    QFont font(condensed ? QStringLiteral("DejaVu Sans Condensed") : QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QImage NewPicture(QSize size, const QColor& fill) {
    // Format_RGB32 stores no alpha, so the picture is opaque even when the fill colour is
    // translucent.
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

bool SavePicture(const QImage& image, const QString& path, QString* error) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    // Only a path ending in ".png" is written as PNG; every other path, ".bmp" included, is
    // written as BMP.
    const QByteArray format = path.endsWith(QLatin1String(".png")) ? "PNG" : "BMP";
    if (!image.save(path, format.constData())) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}
