#pragma once

#include <QAbstractButton>
#include <QString>

class SkinSurface;

// Lets the keyboard and screen readers reach a click area of a skinned surface: a button
// without a picture of its own, laid over the area and letting the mouse through to the
// surface. Tab reaches it while its object is shown and enabled; Enter or Space report a
// click of the object, as the mouse does.
class SkinKeyTarget : public QAbstractButton {
    Q_OBJECT
  public:
    SkinKeyTarget(SkinSurface* surface, const QString& objectName, const QString& spokenName,
                  const QString& description);

    const QString& SkinObjectName() const { return objectName_; }
    // Whether the object is there to be pressed now.
    bool Usable() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool hitButton(const QPoint& position) const override;

  private:
    void Press();

    SkinSurface* surface_;
    QString objectName_;
};
