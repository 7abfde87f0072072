/*
 * Draws the main window's button pictures in five visual styles and writes them to the
 * distribution folder. DrawButton paints one picture of a design in one state on the background
 * colour of the design's surface. WriteButtons sizes each listed image button from the layout file
 * and writes its normal, hover and disabled pictures, then the pause button's Continue face. It
 * then walks the skin file's forms and draws every picture an object names, at that object's size.
 * The first failure returns false with *error set.
 */
#include "assetgen/buttons.h"

#include <QDir>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>

#include "assetgen/icons.h"
#include "assetgen/palette.h"
#include "keys/ui_keys.h"
#include "settings/ini_file.h"
#include "skin/skin_file.h"

namespace {

using namespace Palette;

// Pairs a layout section name, which is also the picture file stem, with the design drawn for it.
struct ImageButtonEntry {
    QLatin1StringView name;
    ButtonDesign design;
};

// The image buttons of the main window. bt_set has no size in the layout
// file: it keeps the size the window designs for it.
const QList<ImageButtonEntry>& ImageButtons() {
    // The list order is the write order. Each name must be a section of the layout file with Width
    // and Height, except the settings button.
    static const QList<ImageButtonEntry> buttons = {
        {keys::kAddDvdButton, {ButtonStyle::Tool, "disc", "Add DVD"}},
        {keys::kAddIfoButton, {ButtonStyle::Tool, "ifo", "Add IFO"}},
        {keys::kRemoveButton, {ButtonStyle::Tool, "remove", "Remove"}},
        {keys::kClearButton, {ButtonStyle::Tool, "clear", "Clear"}},
        {keys::kTitleChapterButton, {ButtonStyle::Tool, "chapters", "Chapters"}},
        {keys::kSettingsButton, {ButtonStyle::Tool, "settings", "Settings"}},
        {keys::kBackButton, {ButtonStyle::Small, "back", ""}},
        {keys::kPlayButton, {ButtonStyle::Small, "play", ""}},
        {keys::kForwardButton, {ButtonStyle::Small, "next", ""}},
        {keys::kStopPlayButton, {ButtonStyle::Small, "stop", ""}},
        {keys::kCutButton, {ButtonStyle::Small, "cut", ""}},
        {keys::kSnapshotButton, {ButtonStyle::Small, "camera", ""}},
        {keys::kStartButton, {ButtonStyle::Primary, "convert", "Convert"}},
        {keys::kPauseButton, {ButtonStyle::Footer, "pause", "Pause"}},
        {keys::kStopConversionButton, {ButtonStyle::Footer, "stop", "Stop"}},
        {keys::kAboutUsButton, {ButtonStyle::Menu, "globe", "About Us"}},
    };
    return buttons;
}

// Used instead of a layout size, and only for the settings button.
constexpr QSize kSettingsButtonSize(64, 46);

// Skin objects that wear pictures, by object name.
const QHash<QString, ButtonDesign>& SkinPictureDesigns() {
    // Only these skin object names can carry pictures; WriteButtons fails on a picture named by
    // any other object.
    static const QHash<QString, ButtonDesign> designs = {
        {keys::kAddFilesArea, {ButtonStyle::Tool, "addfile", "Add Files"}},
        {keys::kAddFolderArea, {ButtonStyle::Tool, "folder", "Add Folder"}},
        {keys::kPauseArea, {ButtonStyle::Small, "pause", ""}},
    };
    return designs;
}

// The flat colour the picture starts from, so rounded corners and unfilled areas blend into the
// surface; Small and Primary fall to the window colour.
QColor Background(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Tool:
        case ButtonStyle::Footer:
            return kPanel;
        case ButtonStyle::Menu:
            return kMenuBar;
        default:
            return kWindow;
    }
}

void FillRounded(QPainter& p, const QRectF& r, qreal radius, const QBrush& fill,
                 const QColor& border) {
    // An invalid colour, such as a default QColor(), means no outline.
    p.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
    p.setBrush(fill);
    // The half-pixel inset puts a 1 px pen on whole pixels, keeping the border crisp and inside r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// Icon and label side by side, centred in r.
void IconAndLabel(QPainter& p, const QRectF& r, const ButtonDesign& d, int iconSize,
                  const QFont& font, const QColor& ink, const QColor& accent) {
    p.setFont(font);
    // With no label, the gap and text width are zero and the icon alone is centred.
    const int gap = d.label.isEmpty() ? 0 : 7;
    const qreal textWidth = d.label.isEmpty() ? 0 : p.fontMetrics().horizontalAdvance(d.label);
    const qreal total = iconSize + gap + textWidth;
    // Centres icon, gap and text as one block. For example, a 200 px wide rect with a 26 px icon,
    // gap 7 and a 67 px label gives total 100 and x = left + 50.
    const qreal x = r.left() + (r.width() - total) / 2;
    DrawIcon(p, d.icon, QRectF(x, r.center().y() - iconSize / 2.0, iconSize, iconSize), ink,
             accent);
    if (!d.label.isEmpty()) {
        p.setPen(ink);
        // The text box allows 2 px beyond the measured advance.
        p.drawText(QRectF(x + iconSize + gap, r.top(), textWidth + 2, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, d.label);
    }
}

}  // namespace

QImage DrawButton(QSize size, const ButtonDesign& d, ButtonState state) {
    QImage image = NewPicture(size, Background(d.style));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r(0, 0, size.width(), size.height());
    // In every style Disabled is applied last, so it overrides any hover or down colours; Normal
    // keeps each case's starting values.
    const bool off = state == ButtonState::Disabled;

    switch (d.style) {
        case ButtonStyle::Tool: {
            QColor ink = kInkSoft;
            QColor accent = kAccent;
            // Tool buttons have no frame at rest. Hover and down draw a rounded tint with a
            // border, inset 1 px.
            if (state == ButtonState::Hover || state == ButtonState::Down) {
                FillRounded(p, r.adjusted(1, 1, -1, -1), 6,
                            state == ButtonState::Down ? kAccentTintDown : kAccentTint,
                            state == ButtonState::Down ? kAccent : kAccentBorder);
                ink = kAccentDark;
            }
            if (off)
                ink = accent = kDisabledInk;
            // The icon is at most 22 px and shrinks to leave 20 px for the label, e.g. a 38 px
            // tall button gets an 18 px icon. The label fills the band below it.
            const int icon = std::min(22, size.height() - 20);
            DrawIcon(p, d.icon, QRectF((r.width() - icon) / 2, 5, icon, icon), ink, accent);
            p.setFont(UiFont(11, false, true));
            p.setPen(off ? kDisabledInk : ink);
            p.drawText(QRectF(0, icon + 6, r.width(), r.height() - icon - 8), Qt::AlignCenter,
                       d.label);
            break;
        }
        case ButtonStyle::Small: {
            QColor fill = kPanel;
            QColor border = kButtonBorder;
            // The play icon is accented even at rest.
            QColor ink = d.icon == QLatin1String("play") ? kAccent : kInkSoft;
            if (state == ButtonState::Hover)
                fill = kAccentTint, border = kAccent, ink = kAccent;
            if (state == ButtonState::Down)
                fill = kAccentTintDown, border = kAccent, ink = kAccentDark;
            if (off)
                fill = QColor(0xf4, 0xf6, 0xf8), border = kLineSoft, ink = kDisabledInk;
            FillRounded(p, r, 5, fill, border);
            // The icon takes 55% of the shorter side and is centred both ways.
            const qreal icon = std::min(r.width(), r.height()) * 0.55;
            DrawIcon(p, d.icon, QRectF((r.width() - icon) / 2, (r.height() - icon) / 2, icon, icon),
                     ink, ink);
            break;
        }
        case ButtonStyle::Primary: {
            QBrush fill(Vertical(r, kAccent, kAccentDark));
            QColor border = kAccentDeep;
            QColor ink = Qt::white;
            if (state == ButtonState::Hover)
                fill = QBrush(Vertical(r, kAccentLight, kAccent));
            if (state == ButtonState::Down)
                fill = QBrush(Vertical(r, kAccentDark, kAccentDeep));
            if (off) {
                fill = QBrush(Vertical(r, QColor(0xd3, 0xd9, 0xe1), QColor(0xc6, 0xce, 0xd8)));
                border = QColor(0xbb, 0xc4, 0xcf);
                ink = QColor(0xf3, 0xf5, 0xf8);
            }
            FillRounded(p, r, 8, fill, border);
            // On Down the content shifts 1 px lower than the frame.
            const QRectF inner = r.translated(0, state == ButtonState::Down ? 1 : 0);
            // The icon side is half the height, capped at 26.
            IconAndLabel(p, inner, d, std::min(26, size.height() / 2), UiFont(17, true), ink, ink);
            break;
        }
        case ButtonStyle::Footer: {
            QBrush fill(Vertical(r, kPanel, QColor(0xf3, 0xf5, 0xf8)));
            QColor border = kButtonBorder;
            QColor ink = kInk;
            if (state == ButtonState::Hover)
                fill = kAccentTint, border = kAccent, ink = kAccentDark;
            if (state == ButtonState::Down)
                fill = kAccentTintDown, border = kAccent, ink = kAccentDark;
            if (off)
                fill = QColor(0xf4, 0xf6, 0xf8), border = kLineSoft, ink = kDisabledInk;
            FillRounded(p, r, 4, fill, border);
            IconAndLabel(p, r, d, 14, UiFont(12), ink, ink);
            break;
        }
        case ButtonStyle::Menu: {
            QColor ink = kMenuText;
            // At rest the menu style draws no fill, so the bar colour painted by NewPicture shows.
            if (state == ButtonState::Hover || state == ButtonState::Down) {
                FillRounded(p, r, 3, state == ButtonState::Down ? kAccent : kMenuHover, QColor());
                ink = Qt::white;
            }
            if (off)
                ink = QColor(0x6b, 0x75, 0x83);
            IconAndLabel(p, r, d, 13, UiFont(12), ink, ink);
            break;
        }
    }
    return image;
}

bool WriteButtons(const QString& dataFolder, const QString& distFolder, QString* error) {
    const QDir dist(distFolder);
    // The layout file is read once. Each picture is written as images/<picture><suffix> under the
    // distribution folder.
    const IniFile layout(QDir(dataFolder).filePath(keys::kLayoutFile));
    // A button's three pictures, in its size as the layout gives it.
    const auto write = [&](const QString& name, const QString& picture,
                           const ButtonDesign& design) {
        QSize size = kSettingsButtonSize;
        // A missing Width or Height reads as 0 and fails the range check below.
        if (name != keys::kSettingsButton) {
            size = QSize(layout.ReadInteger(name, keys::kWidthKey, 0),
                         layout.ReadInteger(name, keys::kHeightKey, 0));
        }
        // Either side outside 8..1000 is reported as a layout error naming the section.
        if (size.width() < 8 || size.height() < 8 || size.width() > 1000 || size.height() > 1000) {
            *error = QStringLiteral("Skin.ini gives %1 no usable Width and Height").arg(name);
            return false;
        }
        // Image buttons get three files, e.g. Xon.bmp for hover and XD.bmp for disabled; no down
        // picture is written for them.
        const struct {
            const char* suffix;
            ButtonState state;
        } states[] = {{".bmp", ButtonState::Normal},
                      {"on.bmp", ButtonState::Hover},
                      {"D.bmp", ButtonState::Disabled}};
        for (const auto& s : states) {
            const QString path = dist.filePath(QStringLiteral("images/") + picture + s.suffix);
            if (!SavePicture(DrawButton(size, design, s.state), path, error))
                return false;
        }
        return true;
    };
    for (const ImageButtonEntry& b : ImageButtons())
        if (!write(b.name, b.name, b.design))
            return false;
    // The pause button's face while a run is paused.
    if (!write(keys::kPauseButton, keys::kContinueFace, {ButtonStyle::Footer, "play", "Continue"}))
        return false;

    std::unique_ptr<SkinFile> skin =
        SkinFile::Load(QDir(dataFolder).filePath(keys::kSkinFile), error);
    if (!skin)
        return false;
    // No drawing exists for a form-level picture, so any form naming one fails the whole run.
    for (const SkinFormSpec& form : skin->Forms()) {
        if (!form.image.isEmpty()) {
            *error = QStringLiteral("no drawing is known for the picture %1").arg(form.image);
            return false;
        }
        for (const SkinObjectSpec& o : form.objects) {
            const struct {
                const QString& picture;
                ButtonState state;
            } pictures[] = {{o.image, ButtonState::Normal},
                            {o.hoverImage, ButtonState::Hover},
                            {o.downImage, ButtonState::Down},
                            {o.disabledImage, ButtonState::Disabled}};
            // Each non-empty picture path of an object is drawn in its own state at the object's
            // rect size; empty paths are skipped.
            for (const auto& pic : pictures) {
                if (pic.picture.isEmpty())
                    continue;
                auto design = SkinPictureDesigns().constFind(o.name);
                if (design == SkinPictureDesigns().constEnd()) {
                    *error = QStringLiteral("no drawing is known for the picture %1 of [%2.%3]")
                                 .arg(pic.picture, form.name, o.name);
                    return false;
                }
                QString relative = pic.picture;
                // Skin paths may use backslashes; they become forward slashes before being joined
                // to the distribution folder.
                relative.replace('\\', '/');
                if (!SavePicture(DrawButton(o.rect.size(), *design, pic.state),
                                 dist.filePath(relative), error))
                    return false;
            }
        }
    }
    return true;
}
