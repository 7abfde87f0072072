#pragma once

#include <QDialog>
#include <QHash>

#include "probe/probe_report.h"

class QLabel;
class QLineEdit;

// The properties window: the media information of one job row, read-only.
class PropertiesWindow : public QDialog {
    Q_OBJECT
  public:
    explicit PropertiesWindow(QWidget* parent = nullptr);

    // Fills the nine fields from a row's record.
    void ShowRecord(const SourceInfo& info);
    // How the row's last conversion ended, under the fields; hidden when empty.
    void ShowOutcome(const QString& text);
    // A field by its name ("ed_duration", "ed_videobit", ...).
    QString FieldText(const QString& name) const;

  private:
    QHash<QString, QLineEdit*> fields_;
    QLabel* outcome_ = nullptr;
};
