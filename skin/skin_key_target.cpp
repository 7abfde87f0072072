/*
 * Puts a focusable button with no picture over one named object of a SkinSurface, so Tab, Enter
 * and Space reach it while the mouse goes to the surface beneath. Every check looks the object up
 * by name on the surface again, so a form applied later is found without rebinding. Press reports
 * a click through the surface's Click signal only while Usable holds.
 */
#include "skin/skin_key_target.h"

#include <QKeyEvent>
#include <QPainter>

#include "skin/focus_mark.h"
#include "skin/skin_surface.h"

SkinKeyTarget::SkinKeyTarget(SkinSurface* surface, const QString& objectName,
                             const QString& spokenName, const QString& description)
    : QAbstractButton(surface), surface_(surface), objectName_(objectName) {
    setObjectName(QStringLiteral("key:") + objectName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(spokenName);
    setAccessibleDescription(description);
    // If the current form has no such object, the button keeps its default geometry until
    // focusInEvent finds the object.
    if (const SkinObject* object = surface->Object(objectName))
        setGeometry(object->Rect());
    // Space comes through QAbstractButton's own press and release.
    connect(this, &QAbstractButton::clicked, this, &SkinKeyTarget::Press);
}

bool SkinKeyTarget::Usable() const {
    const SkinObject* object = surface_->Object(objectName_);
    // Also false while the surface itself is hidden, so a key never clicks a form that cannot be
    // seen.
    return object && object->IsVisible() && object->IsEnabled() && surface_->isVisible();
}

void SkinKeyTarget::Press() {
    if (Usable())
        emit surface_->Click(objectName_);
}

void SkinKeyTarget::paintEvent(QPaintEvent*) {
    if (!hasFocus())
        return;
    QPainter painter(this);
    PaintFocusMark(painter, rect());
}

void SkinKeyTarget::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter counts only with no modifier other than the keypad one; Ctrl+Enter and the like go to
    // the base class.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        Press();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SkinKeyTarget::focusInEvent(QFocusEvent* event) {
    // A hidden or disabled object is passed over in the direction Tab was going.
    if (!Usable() &&
        (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)) {
        // Focus that comes by mouse or from code stays, even on an unusable object.
        focusNextPrevChild(event->reason() == Qt::TabFocusReason);
        return;
    }
    // The skin may have moved the object since.
    if (const SkinObject* object = surface_->Object(objectName_))
        setGeometry(object->Rect());
    QAbstractButton::focusInEvent(event);
}

bool SkinKeyTarget::hitButton(const QPoint&) const {
    return false;  // the mouse belongs to the surface
}
