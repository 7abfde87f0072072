#pragma once

#include <QDialog>

#include "settings/settings.h"

class QButtonGroup;

// The settings dialog: what happens after a finished run.
class SettingsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    // Selects the radio item of the current action before showing.
    void ShowAction(RunEndAction finishAction);
    // The selected item; meaningful after OK.
    RunEndAction SelectedAction() const;

  private:
    QButtonGroup* finishActions_;
};
