#pragma once

#include <QDialog>

#include "settings/settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;

// The settings dialog: what happens after a finished run, and how many rows a run converts
// at once.
class SettingsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    // Selects the radio item of the current action before showing.
    void ShowAction(RunEndAction finishAction);
    // The selected item; meaningful after OK.
    RunEndAction SelectedAction() const;
    // The same for the rows converted at once (AppSettings::atOnce).
    void ShowAtOnce(int atOnce);
    int SelectedAtOnce() const;
    // Whether HDR sources stay HDR where the profile can carry it (AppSettings::keepHdr).
    void ShowKeepHdr(bool keep);
    bool SelectedKeepHdr() const;

  private:
    QButtonGroup* finishActions_;
    QComboBox* atOnce_;
    QCheckBox* keepHdr_;
};
