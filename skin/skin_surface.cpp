/*
 * Draws a skin form from its object specs and turns mouse input into signals that carry object
 * names. LoadSkinFile reads a SkinFile and every picture it names. ApplyForm then builds one
 * SkinObject per spec, in file order, and indexes them by name. Painting walks that list forwards,
 * so later objects land on top, and ObjectAt walks it backwards, so the topmost one wins.
 * SkinObject holds the state that changes (text, visibility, enabled flag, rectangle, slider
 * position) and asks the surface to repaint. The surface keeps hovered_, pressed_ and dragging_
 * pointers into its objects, and generation_ counts rebuilds so mouse handlers can tell whether a
 * signal receiver replaced the form.
 */
#include "skin/skin_surface.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// Slider positions stay in 0..kSliderMax: SetSliderPosition clamps to it, and both painting and
// SliderPositionAt scale by it.
constexpr int kSliderMax = 10000;

QColor ToColor(const SkinColor& c) {
    return QColor::fromRgba(c.argb);
}

// The normal look with the set entries of a state look laid over it.
SkinLook Merge(const SkinLook& base, const SkinLook& over) {
    // fill and fill2 travel together. A state that sets fill also replaces the gradient end, so
    // normal fill A with fill2 B, under a hover that sets only fill C, gives a plain C on hover.
    SkinLook r = base;
    if (over.fill.set) {
        r.fill = over.fill;
        r.fill2 = over.fill2;
    }
    if (over.border.set)
        r.border = over.border;
    if (over.text.set)
        r.text = over.text;
    return r;
}

QBrush FillBrush(const SkinLook& look, const QRect& rect) {
    // With fill2 set, the gradient runs from the top of rect to its bottom.
    if (!look.fill2.set)
        return QBrush(ToColor(look.fill));
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, ToColor(look.fill));
    g.setColorAt(1, ToColor(look.fill2));
    return QBrush(g);
}

void PaintBox(QPainter& p, const QRect& rect, const SkinLook& look, int radius) {
    if (!look.fill.set && !look.border.set)
        return;
    p.save();
    // Only rounded corners are antialiased, so square boxes keep sharp pixel edges.
    p.setRenderHint(QPainter::Antialiasing, radius > 0);
    QRectF r = QRectF(rect);
    if (look.border.set) {
        // A 1-pixel pen on the half-pixel inset keeps the border inside rect: a 10x10 rect at 0,0
        // is stroked along 0.5..9.5.
        r.adjust(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(ToColor(look.border), 1));
    } else {
        p.setPen(Qt::NoPen);
    }
    p.setBrush(look.fill.set ? FillBrush(look, rect) : QBrush(Qt::NoBrush));
    if (radius > 0)
        p.drawRoundedRect(r, radius, radius);
    else
        p.drawRect(r);
    p.restore();
}

QFont SkinFont(const SkinObjectSpec& spec) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixel size, so text height follows the skin's pixels and not the font's point scaling.
    font.setPixelSize(spec.fontSize);
    font.setBold(spec.bold);
    return font;
}

// Small glyphs for icon-only click areas, drawn into a square of side s.
void PaintGlyph(QPainter& p, const QString& icon, const QRectF& box, const QColor& color) {
    // Shapes are centred in box and sized from its shorter side; h is half that side, and each
    // offset below is a fraction of h.
    const qreal s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is at least 1.5 pixels wide, so small glyphs stay visible.
    p.setPen(QPen(color, std::max<qreal>(1.5, s / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    const qreal h = s / 2;
    QPainterPath path;
    // An icon name not matched below draws nothing.
    if (icon == QLatin1String("close")) {
        p.drawLine(c + QPointF(-h / 1.6, -h / 1.6), c + QPointF(h / 1.6, h / 1.6));
        p.drawLine(c + QPointF(-h / 1.6, h / 1.6), c + QPointF(h / 1.6, -h / 1.6));
    } else if (icon == QLatin1String("minimize")) {
        p.drawLine(c + QPointF(-h / 1.6, h / 2.5), c + QPointF(h / 1.6, h / 2.5));
    } else if (icon == QLatin1String("play")) {
        path.moveTo(c + QPointF(-h / 2, -h / 1.4));
        path.lineTo(c + QPointF(h / 1.3, 0));
        path.lineTo(c + QPointF(-h / 2, h / 1.4));
        path.closeSubpath();
        p.drawPath(path);
    } else if (icon == QLatin1String("pause")) {
        // Pause and stop are filled with the brush only and have no outline.
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(c.x() - h / 1.6, c.y() - h / 1.5, h / 2.2, h * 1.33), 1, 1);
        p.drawRoundedRect(QRectF(c.x() + h / 1.6 - h / 2.2, c.y() - h / 1.5, h / 2.2, h * 1.33), 1,
                          1);
    } else if (icon == QLatin1String("stop")) {
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(c.x() - h / 1.6, c.y() - h / 1.6, h * 1.25, h * 1.25), 1.5, 1.5);
    } else if (icon == QLatin1String("back") || icon == QLatin1String("forward")) {
        // d flips the direction of the triangles; two triangles are drawn h/2.2 to either side of
        // the centre.
        const qreal d = icon == QLatin1String("back") ? -1 : 1;
        for (qreal off : {-h / 2.2, h / 2.2}) {
            QPainterPath tri;
            tri.moveTo(c + QPointF(off - d * h / 2.2, -h / 1.6));
            tri.lineTo(c + QPointF(off + d * h / 2.2, 0));
            tri.lineTo(c + QPointF(off - d * h / 2.2, h / 1.6));
            tri.closeSubpath();
            p.drawPath(tri);
        }
    }
    p.restore();
}

void PaintChevron(QPainter& p, const QRect& rect, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The chevron is centred 12 pixels in from the right edge; PaintObject keeps the rightmost 24
    // pixels free for it.
    const QPointF c(rect.right() - 12, rect.center().y() + 0.5);
    p.drawPolyline(QVector<QPointF>{c + QPointF(-4, -2), c + QPointF(0, 2), c + QPointF(4, -2)});
    p.restore();
}

}  // namespace

// None of the setters change spec_, so spec_.rect keeps the object's original rectangle for
// repaints and progress tracks.
SkinObject::SkinObject(SkinSurface* surface, SkinObjectSpec spec)
    : surface_(surface),
      spec_(std::move(spec)),
      text_(spec_.text),
      visible_(spec_.visible),
      enabled_(spec_.enabled),
      rect_(spec_.rect) {}

// Each setter returns early when nothing changes, which avoids needless repaints.
void SkinObject::SetText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    Redraw();
}

void SkinObject::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    // A hidden object gives up any hover, press or drag state it holds on the surface. SetEnabled
    // clears only dragging_, because PaintObject already shows no hover or down look for disabled
    // objects.
    if (!visible_ && surface_) {
        if (surface_->hovered_ == this)
            surface_->hovered_ = nullptr;
        if (surface_->pressed_ == this)
            surface_->pressed_ = nullptr;
        if (surface_->dragging_ == this)
            surface_->dragging_ = nullptr;
    }
    Redraw();
}

void SkinObject::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled_ && surface_ && surface_->dragging_ == this)
        surface_->dragging_ = nullptr;
    Redraw();
}

void SkinObject::SetRect(const QRect& rect) {
    if (rect == rect_)
        return;
    const QRect old = rect_;
    rect_ = rect;
    if (surface_)
        surface_->update(old.united(rect_).united(spec_.rect));
}

void SkinObject::SetSliderPosition(int position) {
    // Values out of range are clamped first, so 12000 is stored as 10000.
    position = std::clamp(position, 0, kSliderMax);
    if (position == sliderPosition_)
        return;
    sliderPosition_ = position;
    Redraw();
}

void SkinObject::Redraw() {
    if (surface_)
        surface_->update(rect_.united(spec_.rect));
}

SkinSurface::SkinSurface(QWidget* parent) : QWidget(parent) {
    // Tracking delivers mouseMoveEvent with no button held, which hover needs.
    setMouseTracking(true);
    // paintEvent must cover every pixel; it fills the window colour whenever the form has no fill
    // of its own.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

SkinSurface::~SkinSurface() = default;

bool SkinSurface::LoadSkinFile(const QString& path, QString* error) {
    std::unique_ptr<SkinFile> skin = SkinFile::Load(path, error);
    if (!skin)
        return false;
    // Pictures are loaded into a local table first, so an unreadable picture leaves the current
    // skin, form and pictures as they were.
    QHash<QString, QPixmap> pictures;
    for (const QString& name : skin->PictureNames()) {
        const QString file = skin->PicturePath(name);
        QPixmap pixmap;
        if (!pixmap.load(file)) {
            if (error)
                *error = QStringLiteral("Cannot read the picture %1").arg(file);
            return false;
        }
        pictures.insert(name, pixmap);
    }
    // The old form's objects refer to the old file; drop them together.
    objects_.clear();
    byName_.clear();
    hovered_ = pressed_ = dragging_ = nullptr;
    ++generation_;
    // With no form name, paintEvent draws only the plain background until ApplyForm is called for
    // the new file.
    formName_.clear();
    skin_ = std::move(skin);
    pictures_ = std::move(pictures);
    update();
    return true;
}

bool SkinSurface::ApplyForm(const QString& formName, QString* error) {
    const SkinFormSpec* form = skin_ ? skin_->Form(formName) : nullptr;
    if (!form) {
        if (error) {
            *error =
                skin_
                    ? QStringLiteral("The skin file %1 has no form %2").arg(skin_->Path(), formName)
                    : QStringLiteral("No skin file is loaded");
        }
        return false;
    }
    objects_.clear();
    byName_.clear();
    hovered_ = pressed_ = dragging_ = nullptr;
    ++generation_;
    // If two objects share a name, QHash::insert keeps the later one for Object, but both are
    // still drawn and hit-tested.
    for (const SkinObjectSpec& spec : form->objects) {
        objects_.push_back(std::make_unique<SkinObject>(this, spec));
        byName_.insert(spec.name, objects_.back().get());
    }
    formName_ = formName;
    // The widget takes the form's size exactly, so object rectangles are in widget pixels.
    setFixedSize(form->size);
    update();
    return true;
}

SkinObject* SkinSurface::Object(const QString& name) const {
    return byName_.value(name, nullptr);
}

QStringList SkinSurface::ObjectNames() const {
    QStringList names;
    for (const auto& o : objects_)
        names.append(o->Name());
    return names;
}

SkinObject* SkinSurface::ObjectAt(QPoint position) const {
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        SkinObject* o = it->get();
        // Objects with mouse false are skipped, but disabled ones are still returned, so they
        // block the objects below them.
        if (o->IsVisible() && o->Spec().mouse && o->Rect().contains(position))
            return o;
    }
    return nullptr;
}

int SkinSurface::SliderPositionAt(const SkinObject* slider, int x) {
    const QRect r = slider->Rect();
    // The handle's centre follows the pointer. Example: left 10, width 112, handle 12 gives travel
    // 100; x 66 gives offset 66 - 16 = 50, and (500000 + 50) / 100 = 5000.
    const int handle = std::min(slider->Spec().handleWidth, r.width());
    const int travel = r.width() - handle;
    // If the handle is as wide as the slider, every x maps to 0.
    if (travel <= 0)
        return 0;
    const qint64 offset = qint64(x) - (r.left() + handle / 2);
    return static_cast<int>(
        std::clamp<qint64>((offset * kSliderMax + travel / 2) / travel, 0, kSliderMax));
}

const QPixmap* SkinSurface::Picture(const QString& name) const {
    if (name.isEmpty())
        return nullptr;
    auto it = pictures_.constFind(name);
    return it == pictures_.constEnd() ? nullptr : &it.value();
}

void SkinSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const SkinFormSpec* form = skin_ ? skin_->Form(formName_) : nullptr;
    if (!form) {
        p.fillRect(rect(), palette().window());
        return;
    }
    // The frame is held back and drawn last, so objects never cover it; only the background fill
    // goes through PaintBox here.
    SkinLook back = form->look;
    const SkinColor border = back.border;
    back.border = SkinColor{};
    if (!back.fill.set)
        p.fillRect(rect(), palette().window());
    PaintBox(p, rect(), back, 0);
    // The background picture is drawn at its own size from the top-left corner.
    if (const QPixmap* image = Picture(form->image))
        p.drawPixmap(0, 0, *image);
    for (const auto& o : objects_) {
        if (o->IsVisible())
            PaintObject(p, *o);
    }
    if (border.set) {
        p.setPen(ToColor(border));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void SkinSurface::PaintObject(QPainter& p, const SkinObject& o) const {
    const SkinObjectSpec& spec = o.Spec();
    const QRect r = o.Rect();
    // Objects with mouse false never look hovered or pressed; down also needs hover, so a pressed
    // object dragged off looks normal until the pointer comes back.
    const bool live = spec.mouse && o.IsEnabled();
    const bool hover = live && hovered_ == &o;
    const bool down = hover && pressed_ == &o;
    SkinLook look = spec.normal;
    QString image = spec.image;
    // Disabled wins over hover and down. A down look is built on the hover look, and its picture
    // falls back from down to hover to normal.
    if (!o.IsEnabled()) {
        look = Merge(look, spec.disabled);
        if (!spec.disabledImage.isEmpty())
            image = spec.disabledImage;
    } else if (down) {
        look = Merge(Merge(look, spec.hover), spec.down);
        if (!spec.downImage.isEmpty())
            image = spec.downImage;
        else if (!spec.hoverImage.isEmpty())
            image = spec.hoverImage;
    } else if (hover) {
        look = Merge(look, spec.hover);
        if (!spec.hoverImage.isEmpty())
            image = spec.hoverImage;
    }

    switch (spec.kind) {
        case SkinObjectKind::Slider: {
            const int handle = std::min(spec.handleWidth, r.width());
            const int travel = std::max(0, r.width() - handle);
            // Example: width 112, handle 12 and position 5000 put the handle's left edge at left +
            // 100 * 5000 / 10000 = left + 50.
            const int x = r.left() + travel * o.SliderPosition() / kSliderMax;
            if (spec.track.set) {
                SkinLook groove;
                groove.fill = spec.track;
                // The 4-pixel groove runs from the centre of the handle at 0 to its centre at full
                // travel.
                PaintBox(p, QRect(r.left() + handle / 2, r.center().y() - 2, travel, 4), groove, 2);
            }
            SkinLook knob = look;
            // A handle colour replaces the fill and drops any gradient; the border and text still
            // come from the state look.
            if (spec.handle.set)
                knob.fill = spec.handle, knob.fill2 = SkinColor{};
            const int side = std::min(handle, r.height());
            PaintBox(p, QRect(x, r.center().y() - side / 2 + 1, handle, side), knob,
                     spec.radius > 0 ? spec.radius : side / 2);
            return;
        }
        case SkinObjectKind::Progress: {
            // The track fills the whole spec rectangle, while r is the current, possibly narrowed
            // rectangle that SkinProgressBar sets.
            if (spec.track.set) {
                SkinLook groove;
                groove.fill = spec.track;
                PaintBox(p, spec.rect, groove, spec.radius);
            }
            if (r.width() <= 0)
                return;
            p.save();
            // Clipping to r shows only the filled part of the full-size picture or box.
            p.setClipRect(r);
            if (const QPixmap* pic = Picture(image))
                p.drawPixmap(spec.rect.topLeft(), *pic);
            else
                PaintBox(p,
                         QRect(spec.rect.topLeft(),
                               QSize(std::max(r.width(), spec.radius * 2), spec.rect.height())),
                         look, spec.radius);
            p.restore();
            return;
        }
        default:
            break;
    }

    if (const QPixmap* pic = Picture(image)) {
        p.drawPixmap(r.topLeft(), *pic);
    } else {
        PaintBox(p, r, look, spec.radius);
    }
    // Text objects show their changeable text; other kinds show the caption from the spec.
    const QString text = spec.kind == SkinObjectKind::Text ? o.Text() : spec.text;
    const QColor textColor = look.text.set ? ToColor(look.text) : QColor(Qt::black);
    QRect inner = r.adjusted(spec.padding, 0, -spec.padding, 0);
    if (spec.arrow) {
        PaintChevron(p, r, textColor);
        // The chevron's 24 pixels replace the right padding instead of adding to it.
        inner.setRight(r.right() - 24);
    }
    if (!spec.icon.isEmpty()) {
        const int side = std::min(r.height(), 16);
        QRectF box;
        // With no text the glyph is centred in the object; otherwise it sits at the start of
        // inner, and the text moves right by side + 6.
        if (text.isEmpty()) {
            box = QRectF(r.center().x() - side / 2.0 + 0.5, r.center().y() - side / 2.0 + 0.5, side,
                         side);
        } else {
            box = QRectF(inner.left(), r.center().y() - side / 2.0 + 0.5, side, side);
            inner.setLeft(inner.left() + side + 6);
        }
        PaintGlyph(p, spec.icon, box, textColor);
    }
    if (text.isEmpty())
        return;
    p.setFont(SkinFont(spec));
    p.setPen(textColor);
    const Qt::Alignment h = spec.align == SkinAlign::Center  ? Qt::AlignHCenter
                            : spec.align == SkinAlign::Right ? Qt::AlignRight
                                                             : Qt::AlignLeft;
    // Text that is too wide is cut with an ellipsis to fit one line of inner.
    const QString shown = QFontMetrics(p.font()).elidedText(text, Qt::ElideRight, inner.width());
    p.drawText(inner, int(h | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

void SkinSurface::UpdateCursor() {
    // During a drag the slider decides the cursor, so it stays a pointing hand even off the
    // slider.
    const SkinObject* o = dragging_ ? dragging_ : hovered_;
    const bool pointing =
        o && o->IsEnabled() &&
        (o->Kind() == SkinObjectKind::ClickArea || o->Kind() == SkinObjectKind::Slider);
    if (pointing)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void SkinSurface::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    SkinObject* o = ObjectAt(pos);
    // pressed_ is set even for a disabled object, but MouseDown then carries an empty name.
    pressed_ = o;
    if (o)
        o->Redraw();
    const bool live = o && o->IsEnabled();
    // Any handler of MouseDown may call ApplyForm; a changed generation_ means o may already be
    // destroyed.
    const quint64 generation = generation_;
    emit MouseDown(live ? o->Name() : QString(), event->button(), pos);
    // A handler may have hidden, disabled or replaced the object.
    if (live && generation == generation_ && pressed_ == o && o->IsVisible() && o->IsEnabled() &&
        o->Kind() == SkinObjectKind::Slider && event->button() == Qt::LeftButton) {
        dragging_ = o;
        // Pressing on the groove moves the handle to the pointer at once and reports it, before
        // any move.
        o->SetSliderPosition(SliderPositionAt(o, pos.x()));
        emit ScrollTrack(o->Name(), o->SliderPosition());
    }
}

void SkinSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // While dragging, moves report the slider rather than the object under the pointer, and hover
    // is not updated. ScrollTrack is emitted only when the position changes.
    if (dragging_) {
        SkinObject* slider = dragging_;
        const int position = SliderPositionAt(slider, pos.x());
        if (position != slider->SliderPosition()) {
            slider->SetSliderPosition(position);
            emit ScrollTrack(slider->Name(), position);
        }
        // dragging_ is checked again because a ScrollTrack handler may have hidden or disabled the
        // slider.
        if (dragging_)
            emit MouseMove(dragging_->Name(), pos);
        return;
    }
    SkinObject* o = ObjectAt(pos);
    if (o != hovered_) {
        if (hovered_)
            hovered_->Redraw();
        hovered_ = o;
        if (o)
            o->Redraw();
        UpdateCursor();
    }
    // MouseMove goes out on every move; the name is empty over no object or over objects with
    // mouse false.
    emit MouseMove(o ? o->Name() : QString(), pos);
}

void SkinSurface::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    SkinObject* o = pressed_;
    pressed_ = nullptr;
    dragging_ = nullptr;
    if (o)
        o->Redraw();
    // The pressed object keeps the mouse until the release, as a captured control would.
    const bool live = o && o->IsVisible() && o->IsEnabled();
    const QString name = live ? o->Name() : QString();
    const quint64 generation = generation_;
    emit MouseUp(name, event->button(), pos);
    // A click needs a left release inside the pressed object while it is still the topmost object
    // there, and the form must not have been replaced by a MouseUp handler.
    if (live && generation == generation_ && event->button() == Qt::LeftButton && o->IsVisible() &&
        o->IsEnabled() && o->Rect().contains(pos) && ObjectAt(pos) == o) {
        emit Click(name);
    }
    UpdateCursor();
}

void SkinSurface::leaveEvent(QEvent*) {
    // Leaving drops the hover look; a drag in progress keeps dragging_ until the release.
    if (hovered_)
        hovered_->Redraw();
    hovered_ = nullptr;
    UpdateCursor();
}
