#pragma once

#include <QHash>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "skin/skin_file.h"

class QPainter;
class SkinSurface;

// A named object of a skin form. The program addresses objects only by
// name; the surface draws them and reports mouse events with the name.
class SkinObject {
  public:
    SkinObject(SkinSurface* surface, SkinObjectSpec spec);

    const QString& Name() const { return spec_.name; }
    SkinObjectKind Kind() const { return spec_.kind; }

    void SetText(const QString& text);
    QString Text() const { return text_; }
    void SetVisible(bool visible);
    bool IsVisible() const { return visible_; }
    // A disabled object is drawn in its disabled look and reports no click,
    // mouse down, mouse up or scroll track under its name.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    QRect Rect() const { return rect_; }
    void SetRect(const QRect& rect);
    // Sliders run from 0 to 10000.
    void SetSliderPosition(int position);
    int SliderPosition() const { return sliderPosition_; }
    // Asks the surface to repaint this object's area.
    void Redraw();

    const SkinObjectSpec& Spec() const { return spec_; }

  private:
    SkinSurface* surface_;
    SkinObjectSpec spec_;
    QString text_;
    bool visible_ = true;
    bool enabled_ = true;
    QRect rect_;
    int sliderPosition_ = 0;
};

// Draws one form of a skin file and keeps its named objects. Ordinary
// widgets (buttons, lists, combos) are laid over it by the window.
class SkinSurface : public QWidget {
    Q_OBJECT
  public:
    explicit SkinSurface(QWidget* parent = nullptr);
    ~SkinSurface() override;

    // Loads the skin file and every picture it names. On failure returns
    // false and puts a message naming the missing or unreadable file in *error.
    bool LoadSkinFile(const QString& path, QString* error);
    // Shows the named form (for example "popquenvo" or "cutter"); the
    // surface takes the form's size. False with a message when there is none.
    bool ApplyForm(const QString& formName, QString* error);

    const QString& FormName() const { return formName_; }
    // The object with exactly this name (case-sensitive), or nullptr.
    SkinObject* Object(const QString& name) const;
    QStringList ObjectNames() const;

  signals:
    // The name is empty when the pointer is over no object.
    void Click(const QString& name);
    void MouseDown(const QString& name, Qt::MouseButton button, QPoint position);
    void MouseUp(const QString& name, Qt::MouseButton button, QPoint position);
    void MouseMove(const QString& name, QPoint position);
    // A slider is dragged; position 0..10000.
    void ScrollTrack(const QString& name, int position);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    friend class SkinObject;
    SkinObject* ObjectAt(QPoint position) const;
    // Slider position (0..10000) under x for the given slider object.
    static int SliderPositionAt(const SkinObject* slider, int x);
    void PaintObject(QPainter& painter, const SkinObject& object) const;
    const QPixmap* Picture(const QString& name) const;
    void UpdateCursor();

    std::unique_ptr<SkinFile> skin_;
    QHash<QString, QPixmap> pictures_;  // by name as written in the skin file
    QString formName_;
    std::vector<std::unique_ptr<SkinObject>> objects_;
    QHash<QString, SkinObject*> byName_;
    SkinObject* hovered_ = nullptr;
    SkinObject* pressed_ = nullptr;
    SkinObject* dragging_ = nullptr;  // slider being dragged
    // Counts rebuilds of objects_, so that an event handler that reloads
    // the skin cannot leave a handler here holding a dead object.
    quint64 generation_ = 0;
};
