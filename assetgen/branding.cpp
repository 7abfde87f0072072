/*
 * Draws the per-edition branding pictures and the edition info file. WriteBranding first reads the
 * whole edition table. For each record it then draws a product-name picture from the record's key
 * and appends the encoded record to one byte buffer. That buffer is written as the info file only
 * after every picture and the program icon have been saved. ProductNameOf turns a key into
 * capitalised words, and DrawProductName splits that name at its first space into a bold lead and
 * a lighter tail.
 */
#include "assetgen/branding.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include "assetgen/icons.h"
#include "assetgen/palette.h"
#include "keys/ui_keys.h"
#include "settings/whole_file.h"

namespace {

using namespace Palette;

// Maps one key token to its display spelling. Known tokens are matched case-insensitively and take
// their fixed casing; any other token only has its first letter raised, e.g. "mkv" -> "MKV",
// "video" -> "Video", "3GP" -> "3GP". The rest of an unknown token keeps its case.
QString WordOf(const QString& token) {
    static const QHash<QString, QString> words = {
        {"ipod", "iPod"}, {"iphone", "iPhone"}, {"gphone", "GPhone"}, {"psp", "PSP"},
        {"3gp", "3GP"},   {"mp3", "MP3"},       {"avi", "AVI"},       {"mpeg", "MPEG"},
        {"mp4", "MP4"},   {"mkv", "MKV"},       {"wmv", "WMV"},       {"flv", "FLV"},
        {"dvd", "DVD"},   {"rm", "RM"},
    };
    const QString lower = token.toLower();
    if (words.contains(lower))
        return words.value(lower);
    if (token.isEmpty())
        return token;
    return token.left(1).toUpper() + token.mid(1);
}

// The brand edition is recognised by a case-insensitive substring anywhere in the title, so any
// key containing it takes the brand look in DrawProductName.
bool IsBrand(const QString& editionTitle) {
    return editionTitle.toLower().contains(QLatin1String("valdor"));
}

// The mark left of the name: a rounded tile with a play sign and an arrow.
void DrawMark(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom) {
    // The gradient runs diagonally from top-left to bottom-right. The corner radius and the play
    // triangle's points are all fractions of the tile's width, so the mark scales with r; both
    // callers pass a square rect.
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, r.width() * 0.24, r.width() * 0.24);
    const qreal s = r.width();
    QPainterPath play;
    play.moveTo(r.left() + s * 0.30, r.top() + s * 0.24);
    play.lineTo(r.left() + s * 0.74, r.top() + s * 0.50);
    play.lineTo(r.left() + s * 0.30, r.top() + s * 0.76);
    play.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(play);
}

}  // namespace

bool ReadEditionTable(const QString& path, QList<EditionInfoRecord>* editions, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read the edition table %1").arg(path);
        return false;
    }
    // Counts every physical line, including skipped blank and comment lines, so an error names the
    // real 1-based line of the file.
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split('|');
        // Only the first field must be non-empty, and fields after the fourth are ignored; "a|b|c"
        // fails as too short. Records read before a bad line stay appended to *editions, which is
        // never cleared here.
        if (f.size() < 4 || f[0].trimmed().isEmpty()) {
            *error = QStringLiteral("%1, line %2: expected name|product|web page|support")
                         .arg(path)
                         .arg(lineNo);
            return false;
        }
        editions->append({f[0].trimmed(), f[1].trimmed(), f[2].trimmed(), f[3].trimmed()});
    }
    return true;
}

// Splits on runs of hyphens, underscores and spaces and joins the converted words with single
// spaces, e.g. "ipod__video-converter" -> "iPod Video Converter".
QString ProductNameOf(const QString& editionTitle) {
    QStringList words;
    for (const QString& token :
         editionTitle.split(QRegularExpression("[-_ ]+"), Qt::SkipEmptyParts))
        words.append(WordOf(token));
    return words.join(' ');
}

QImage DrawProductName(const QString& editionTitle) {
    QImage image = NewPicture(QSize(kProductNameWidth, kProductNameHeight), kTitleBand);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool brand = IsBrand(editionTitle);
    const QString name = ProductNameOf(editionTitle);
    // The first word names the product family and carries the weight.
    const int split = name.indexOf(' ');
    const QString lead = brand ? name.left(split).toUpper() : split > 0 ? name.left(split) : name;
    const QString rest = split > 0 ? name.mid(split) : QString();

    // The mark fills the 20x20 tile at the left, and the text starts at x = 30, past it.
    DrawMark(p, QRectF(2, 4, 20, 20), brand ? kBrand : kAccentLight,
             brand ? QColor(0xd8, 0x5f, 0x12) : kAccentDark);
    QFont strong = UiFont(15, true);
    if (brand)
        strong.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    const QFont light = UiFont(15);
    int x = 30;
    p.setFont(strong);
    p.setPen(brand ? kBrand : QColor(Qt::white));
    p.drawText(QRect(x, 0, kProductNameWidth - x, kProductNameHeight),
               Qt::AlignLeft | Qt::AlignVCenter, lead);
    // The tail starts where the lead's advance ends and is elided on the right to the width still
    // free in the picture.
    x += QFontMetrics(strong).horizontalAdvance(lead);
    p.setFont(light);
    p.setPen(brand ? QColor(Qt::white) : QColor(0xae, 0xb9, 0xc6));
    const QString tail =
        QFontMetrics(light).elidedText(rest, Qt::ElideRight, kProductNameWidth - x);
    p.drawText(QRect(x, 0, kProductNameWidth - x, kProductNameHeight),
               Qt::AlignLeft | Qt::AlignVCenter, tail);
    return image;
}

QImage DrawApplicationIcon(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The tile is inset by 6% of the side on every edge, e.g. about 15.4 px for side 256, leaving
    // a transparent margin around it.
    const qreal m = side * 0.06;
    DrawMark(p, QRectF(m, m, side - 2 * m, side - 2 * m), kAccentLight, kAccentDeep);
    // A conversion arrow under the play sign.
    p.setPen(QPen(QColor(255, 255, 255, 200), side * 0.045, Qt::SolidLine, Qt::RoundCap));
    // The shaft runs across 28%..72% of the width at 84% of the height. Two short strokes meet at
    // its right end to form the head.
    const qreal y = side * 0.84;
    p.drawLine(QPointF(side * 0.28, y), QPointF(side * 0.72, y));
    p.drawLine(QPointF(side * 0.64, y - side * 0.05), QPointF(side * 0.72, y));
    p.drawLine(QPointF(side * 0.64, y + side * 0.05), QPointF(side * 0.72, y));
    return image;
}

bool WriteBranding(const QString& dataFolder, const QString& distFolder, QString* error) {
    QList<EditionInfoRecord> editions;
    if (!ReadEditionTable(QDir(dataFolder).filePath(QStringLiteral("editions.txt")), &editions,
                          error))
        return false;
    const QDir dist(distFolder);
    QByteArray softinfo;
    for (const EditionInfoRecord& e : editions) {
        // Pictures are named by the raw edition key, not by its display name.
        if (!SavePicture(DrawProductName(e.editionKey),
                         dist.filePath("images/main/" + e.editionKey + ".bmp"), error))
            return false;
        // Records enter the info file in table order. A failure in any picture or in the icon
        // returns before the info file is written.
        softinfo.append(EncodeEditionRecord(e));
    }
    if (!SavePicture(DrawApplicationIcon(256), dist.filePath("images/video-converter.png"), error))
        return false;

    const QString infoFile = dist.filePath(keys::kEditionInfoFile);
    QString why;
    if (!WriteWholeFile(infoFile, softinfo, &why)) {
        *error = QStringLiteral("cannot write %1: %2").arg(infoFile, why);
        return false;
    }
    return true;
}
