#pragma once

#include <QDialog>

class QButtonGroup;

// The settings dialog: what happens after a finished run.
class SettingsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    // Selects the radio item of the current action before showing.
    void ShowAction(int finishAction);
    // The selected item; meaningful after OK.
    int SelectedAction() const;

  private:
    QButtonGroup* rg_finish_;
};
