#pragma once

#include <QLabel>
#include <QString>

// One picture of the profile chooser (a cell, a selector, a page switch, the
// backdrop). It reports the pointer entering it and clicks; what they mean is
// the chooser's business. A picture that cannot be read leaves it blank.
class ChooserImage : public QLabel {
    Q_OBJECT
  public:
    explicit ChooserImage(const QString& name, QWidget* parent);

    // Shows the picture at path (absolute); an unreadable file gives a blank image.
    void ShowPicture(const QString& path);
    // The picture asked for last, readable or not.
    const QString& PicturePath() const { return path_; }

  signals:
    void Entered();
    void Left();
    void Clicked();

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString path_;
    bool pressed_ = false;
};
