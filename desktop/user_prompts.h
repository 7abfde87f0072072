#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Message boxes of the program. Every box the program shows goes through
// here so that tests can answer them without a modal loop.
class UserPrompts {
  public:
    virtual ~UserPrompts() = default;
    virtual void Information(QWidget* parent, const QString& text) = 0;
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // Yes / No; true for Yes.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
    // The open-file dialog; filter in the "Text|patterns|Text|patterns" form.
    // Returns the chosen files, none when the user cancelled.
    virtual QStringList ChooseFiles(QWidget* parent, const QString& filter) = 0;
};

class MessageBoxPrompts : public UserPrompts {
  public:
    void Information(QWidget* parent, const QString& text) override;
    void Warning(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    // Opens in the folder files were last chosen from, else the user's videos folder, never
    // in the program's own folder.
    QStringList ChooseFiles(QWidget* parent, const QString& filter) override;

  private:
    QString lastFolder_;
};

// Where a file chooser opens: the last folder files were chosen from while it is there, else
// the user's videos folder, else the home folder.
QString FileChooserStartFolder(const QString& lastFolder);

// "Text|*.a;*.b;|Text2|*.c;" as the filter list of a Qt file dialog; every
// description is kept as written and followed by its patterns.
QStringList FileDialogFilters(const QString& filter);
