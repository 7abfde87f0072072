/*
 * Draws the format chooser's pictures: category selectors and icons, the footer and backdrop, and
 * every panel cell in normal and highlighted looks. It also draws the strips and page switches of
 * paged views. Each picture draws only the outer edges it owns, so pictures placed side by side
 * read as one bordered card. WriteChooser also checks that every cell number from 1 to kLastCell
 * was drawn by some panel. Writing stops at the first picture that fails to save, with *error set.
 */
#include "assetgen/chooser.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QSet>
#include <optional>

#include "assetgen/icons.h"
#include "assetgen/palette.h"
#include "keys/ui_keys.h"
#include "profiles/chooser_layout.h"
#include "profiles/profile_table.h"

namespace {

using namespace Palette;

// Selector pictures are this wide; WriteChooser makes the first 27 px high and the rest 25.
constexpr int kSelectorWidth = 153;
// A cell's text row is at most this high; taller cells keep their badge and title in the top row.
constexpr int kFirstCellHeight = 53;
constexpr int kCellHeight = 48;

// The display name without its "(*.ext)" tail.
QString CellTitle(const QString& name) {
    // Cuts at the first "(*" only when it is not at the start, e.g. "MP4 Video (*.mp4)" -> "MP4
    // Video". A name that starts with it is kept whole.
    const int star = name.indexOf(QLatin1String("(*"));
    return (star > 0 ? name.left(star) : name).trimmed();
}

QString BadgeText(const QString& name) {
    // Drops one leading dot from the output extension and upper-cases the rest, e.g. ".mkv" ->
    // "MKV".
    QString ext = OutputExtensionOf(name);
    if (ext.startsWith('.'))
        ext.remove(0, 1);
    return ext.toUpper();
}

// The largest of a few fonts that fits the width; the last one elides.
// The largest of a few fonts that fits the width on one line; null when
// none does and the text must wrap.
std::optional<QFont> FittingFont(const QString& text, int width) {
    // The two fonts are tried in order, and the first whose advance fits the width wins.
    for (const QFont& f : {UiFont(13), UiFont(13, false, true)}) {
        if (QFontMetrics(f).horizontalAdvance(text) <= width)
            return f;
    }
    return std::nullopt;
}

void DrawSeparator(QPainter& p, int y, int width) {
    p.setPen(kLineSoft);
    p.drawLine(0, y, width - 1, y);
}

// The chooser floats over the window: its outer edges are drawn into the
// pictures that make them, so that the whole reads as one card.
struct Edges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

void DrawEdges(QPainter& p, QSize size, Edges e) {
    p.save();
    // Antialiasing is off so each edge stays a sharp 1 px line on the outermost pixels; save and
    // restore keep the caller's pen and hints.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(kEdge);
    const int r = size.width() - 1;
    const int b = size.height() - 1;
    if (e.left)
        p.drawLine(0, 0, 0, b);
    if (e.top)
        p.drawLine(0, 0, r, 0);
    if (e.right)
        p.drawLine(r, 0, r, b);
    if (e.bottom)
        p.drawLine(0, b, r, b);
    p.restore();
}

// Every cell has a right edge. The left edge is kept for cells of flyout panels (opener non-zero),
// the top for the first cell, and the bottom for the last cell of an unpaged panel. Paged panels
// end in a strip picture that draws the bottom edge.
Edges CellEdges(const ProfilePanel& panel, int index) {
    Edges e;
    e.right = true;
    e.left = panel.opener != 0;  // a flyout lies over the page beside it
    e.top = index == 0;
    e.bottom = index == panel.cells.size() - 1 && !IsPagedPanel(panel);
    return e;
}

}  // namespace

// index must lie within panel.cells; it picks both the cell number and the edges.
QImage DrawCell(const ProfilePanel& panel, int index, QSize size, CellLook look) {
    QImage image = NewPicture(size, kPanel);
    const int cell = panel.cells[index];
    const QString name = ProfileNameOf(cell);
    const CellKind kind = KindOfCell(cell);
    const Edges edges = CellEdges(panel, index);
    QPainter p(&image);
    // Edges are drawn before the filler check so empty cells still close the card. They are drawn
    // again after the highlight fill, which would cover them.
    DrawEdges(p, size, edges);
    // Fillers are quiet space: no text, and no highlight that would promise a choice.
    if (name.isEmpty())
        return image;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Inert cells never light up, and they get a muted badge and text.
    const bool lit = look == CellLook::Highlighted && kind != CellKind::Inert;
    const bool inert = kind == CellKind::Inert;
    // For a cell taller than 53 px, the badge, title and chevron centre on its top 53 px, e.g. a
    // 96 px cell centres them at y 26.
    const int rowHeight = std::min(size.height(), kFirstCellHeight);
    const QRect row(0, 0, size.width(), rowHeight);

    if (lit) {
        p.fillRect(image.rect(), kAccentTint);
        p.fillRect(QRect(0, 0, 3, size.height()), kAccent);
    }
    DrawSeparator(p, size.height() - 1, size.width());
    DrawEdges(p, size, edges);

    // Extension badge.
    const QString badge = BadgeText(name);
    // The 44x18 badge is centred on the row's midline, offset half a pixel.
    const QRectF badgeRect(14, row.center().y() - 9 + 0.5, 44, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(inert ? kLineSoft : lit ? kAccent : kAccentTint);
    p.drawRoundedRect(badgeRect, 4, 4);
    // Badges longer than three letters drop to 9 pt.
    p.setFont(UiFont(badge.size() > 3 ? 9 : 10, true));
    p.setPen(inert ? kFaint : lit ? QColor(Qt::white) : kAccentDark);
    p.drawText(badgeRect, Qt::AlignCenter, badge);

    // Title, with a chevron on the cells that open a flyout.
    const bool opener = kind == CellKind::FlyoutOpener;
    const int left = 70;
    // The title begins at 70, right of the badge. Openers reserve 30 px on the right for the
    // chevron, other cells 12 px.
    const int right = size.width() - (opener ? 30 : 12);
    const QString title = CellTitle(name);
    const QRect textBox(left, row.top(), right - left, row.height());
    p.setPen(inert ? kFaint : lit ? kAccentDark : kInk);
    if (const std::optional<QFont> font = FittingFont(title, textBox.width())) {
        p.setFont(*font);
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, title);
    } else {
        // Long device names take two lines rather than a tiny font.
        p.setFont(UiFont(13));
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, title);
    }
    if (opener) {
        DrawIcon(p, QStringLiteral("chevron"),
                 QRectF(size.width() - 26, row.center().y() - 8, 16, 16), lit ? kAccent : kFaint,
                 kAccent);
    }
    return image;
}

namespace {

QImage DrawSelector(int category, QSize size, CellLook look) {
    const bool lit = look == CellLook::Highlighted;
    // Highlighted selectors are filled with the accent and get a notch in the panel colour at
    // their right edge. Normal ones get a bottom separator and a right divider instead.
    QImage image = NewPicture(size, lit ? kAccent : kPanel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int top = size.height() - 25;  // the first selector has two more pixels on top
    const QRect row(0, top, size.width(), 25);
    const QColor ink = lit ? QColor(Qt::white) : kInkSoft;
    DrawIcon(p, CategoryIconName(category), QRectF(10, row.center().y() - 7.5, 16, 16), ink,
             lit ? QColor(Qt::white) : kAccent);
    p.setFont(UiFont(12, lit));
    p.setPen(lit ? QColor(Qt::white) : kInk);
    p.drawText(row.adjusted(34, 0, -14, 0), Qt::AlignLeft | Qt::AlignVCenter,
               CategoryCaption(category));
    if (lit) {
        // A small notch that points at the open panel.
        QPolygonF notch{QPointF(size.width(), row.center().y() - 5),
                        QPointF(size.width() - 6, row.center().y() + 0.5),
                        QPointF(size.width(), row.center().y() + 6)};
        p.setPen(Qt::NoPen);
        p.setBrush(kPanel);
        p.drawPolygon(notch);
    } else {
        DrawSeparator(p, size.height() - 1, size.width());
        p.setPen(kLine);
        p.drawLine(size.width() - 1, 0, size.width() - 1, size.height() - 1);
    }
    // Every selector carries the card's left edge; only category 1, the topmost, carries the top
    // edge.
    DrawEdges(p, size, {true, category == 1, false, false});
    return image;
}

QImage DrawStrip(const QString& text, QSize size, bool leftEdge) {
    QImage image = NewPicture(size, kPanelAlt);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The top line separates the strip from the cells above it, and the strip always closes the
    // card's bottom.
    p.setPen(kLine);
    p.drawLine(0, 0, size.width() - 1, 0);
    DrawEdges(p, size, {leftEdge, false, false, true});
    p.setFont(UiFont(10));
    p.setPen(kFaint);
    p.drawText(QRect(12, 1, size.width() - 12, size.height() - 1), Qt::AlignLeft | Qt::AlignVCenter,
               text);
    return image;
}

QImage DrawPageSwitch(const QString& text, bool hover) {
    // Switches are 71 px wide with lines at the top and left, and they own the card's right and
    // bottom edges. Hover tints the fill and deepens the text.
    QImage image = NewPicture(QSize(71, kStripHeight), hover ? kAccentTint : kPanelAlt);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(kLine);
    p.drawLine(0, 0, 70, 0);
    p.drawLine(0, 0, 0, kStripHeight - 1);
    DrawEdges(p, image.size(), {false, false, true, true});
    p.setFont(UiFont(10, true));
    p.setPen(hover ? kAccentDeep : kAccent);
    p.drawText(QRect(1, 1, 70, kStripHeight - 1), Qt::AlignCenter, text);
    return image;
}

// Below the last selector only a thin closing strip is left.
QImage DrawSelectorFooter() {
    constexpr int kFooterHeight = 6;
    QImage image = NewPicture(QSize(kSelectorWidth, kFooterHeight), kPanelAlt);
    QPainter p(&image);
    p.setPen(kLine);
    p.drawLine(kSelectorWidth - 1, 0, kSelectorWidth - 1, kFooterHeight - 1);
    DrawEdges(p, image.size(), {true, false, false, true});
    return image;
}

QImage DrawBackdrop() {
    // A flyout-sized empty card carrying all four edges.
    QImage image = NewPicture(QSize(kFlyoutWidth, kPanelHeight), kPanelAlt);
    QPainter p(&image);
    DrawEdges(p, image.size(), {true, true, true, true});
    return image;
}

QImage DrawCategoryIcon(int category) {
    QImage image = NewPicture(QSize(16, 16), kPanel);
    QPainter p(&image);
    DrawIcon(p, CategoryIconName(category), QRectF(0, 0, 16, 16), kInkSoft, kAccent);
    return image;
}

}  // namespace

bool WriteChooser(const QString& distFolder, QString* error) {
    const QDir dist(distFolder);
    auto save = [&](const QImage& image, const QString& relative) {
        return SavePicture(image, dist.filePath(relative), error);
    };
    // Normal selectors go to general/ and highlighted ones to move/, under the same base name.
    for (int c = 1; c <= kCategoryCount; ++c) {
        const QSize size(kSelectorWidth, c == 1 ? 27 : 25);
        const QString base = CategoryImageBase(c);
        if (!save(DrawSelector(c, size, CellLook::Normal),
                  "images/main/general/" + base + ".bmp") ||
            !save(DrawSelector(c, size, CellLook::Highlighted),
                  "images/main/move/" + base + ".bmp"))
            return false;
    }
    // Category icons are written as numbered files 1..14.
    for (int c = 1; c <= 14; ++c) {
        if (!save(DrawCategoryIcon(c), QStringLiteral("images/main/%1.bmp").arg(c)))
            return false;
    }
    if (!save(DrawSelectorFooter(), QStringLiteral("images/main/footer.bmp")) ||
        !save(DrawBackdrop(), QStringLiteral("images/main/back.bmp")))
        return false;

    // The catalogue's panels, then those an edition draws apart into a folder of their own.
    QSet<int> drawn;
    // Cell sizes come from CellPlaces, and flyout panels use the flyout width. Each cell number
    // drawn is recorded so the check below catches any left out; a number met in several panels is
    // drawn for each.
    for (const ProfilePanel& panel : ProfilePanels() + EditionOwnPanels()) {
        const int width = panel.opener != 0 ? kFlyoutWidth : kPanelWidth;
        const QList<CellPlace> places = CellPlaces(panel);
        for (int i = 0; i < places.size(); ++i) {
            const int n = places[i].cell;
            const QSize size(width, places[i].height);
            if (!save(DrawCell(panel, i, size, CellLook::Normal),
                      CellImagePath(n, false, panel.pictures)) ||
                !save(DrawCell(panel, i, size, CellLook::Highlighted),
                      CellImagePath(n, true, panel.pictures)))
                return false;
            drawn.insert(n);
        }
    }
    for (int n = 1; n <= kLastCell; ++n) {
        if (!drawn.contains(n)) {
            *error = QStringLiteral("cell %1 belongs to no panel").arg(n);
            return false;
        }
    }

    // Each paged view gets a 240 px strip with its caption and a switch picture in normal and "on"
    // looks, named after the switch key.
    const struct {
        const char* page;
        const char* text;
        QLatin1StringView switcher;
        const char* switchText;
    } pages[] = {
        {"video1", "Video formats, page 1 of 2", keys::kVideoPage1Switch, "More \u203a"},
        {"video2", "Video formats, page 2 of 2", keys::kVideoPage2Switch, "\u2039 Back"},
        {"audio1", "Audio formats, page 1 of 2", keys::kAudioPage1Switch, "More \u203a"},
        {"audio2", "Audio formats, page 2 of 2", keys::kAudioPage2Switch, "\u2039 Back"},
        {"modern1", "Modern formats, page 1 of 2", keys::kModernPage1Switch, "More \u203a"},
        {"modern2", "Modern formats, page 2 of 2", keys::kModernPage2Switch, "\u2039 Back"},
        {"mp4", "MP4 formats, page 1 of 2", keys::kMp4Page1Switch, "Modern \u203a"},
        {"mp4_modern", "Modern MP4, page 2 of 2", keys::kMp4Page2Switch, "\u2039 Back"},
        {"mkv", "MKV formats, page 1 of 2", keys::kMkvPage1Switch, "Modern \u203a"},
        {"mkv_modern", "Modern MKV and WebM, page 2 of 2", keys::kMkvPage2Switch, "\u2039 Back"}};
    for (const auto& pg : pages) {
        const QString page = QLatin1String(pg.page);
        const QString sw = QString::fromUtf8(pg.switchText);
        // The flyouts' pages have a left edge of their own.
        const bool flyout =
            page.startsWith(QLatin1String("mp4")) || page.startsWith(QLatin1String("mkv"));
        if (!save(DrawStrip(QString::fromUtf8(pg.text), QSize(240, kStripHeight), flyout),
                  QStringLiteral("images/sub/strip_%1.bmp").arg(page)) ||
            !save(DrawPageSwitch(sw, false),
                  QStringLiteral("images/sub/%1.bmp").arg(pg.switcher)) ||
            !save(DrawPageSwitch(sw, true), QStringLiteral("images/sub/%1on.bmp").arg(pg.switcher)))
            return false;
    }
    return true;
}
