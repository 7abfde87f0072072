#pragma once

#include <QString>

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
};

class MessageBoxPrompts : public UserPrompts {
  public:
    void Information(QWidget* parent, const QString& text) override;
    void Warning(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
};
