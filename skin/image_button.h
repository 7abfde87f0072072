#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// A button drawn from three bitmaps: normal, mouse over ("on") and
// disabled ("D"). Disabling it with setEnabled(false) shows the third.
// Tab reaches it, a frame marks it while it has the focus, and Enter or
// Space press it.
class ImageButton : public QWidget {
    Q_OBJECT
  public:
    explicit ImageButton(const QString& name, QWidget* parent = nullptr);

    // Loads the three pictures. On failure returns false and names the
    // missing or unreadable file in *error; the button keeps its old pictures.
    bool LoadImages(const QString& normalPath, const QString& hoverPath,
                    const QString& disabledPath, QString* error);
    // The tooltip, which is also the name a screen reader gives the button.
    void SetHint(const QString& hint);

  signals:
    void Clicked();
    void Pressed();  // mouse down
    void Entered();  // hover
    void Left();     // the mouse left the button

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    QPixmap normal_;
    QPixmap hover_;
    QPixmap disabled_;
    bool hovering_ = false;
    bool entered_ = false;  // Entered was reported and Left not yet
    bool pressed_ = false;
};
