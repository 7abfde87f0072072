#pragma once

#include <QString>

#include "app/message_ids.h"

// What the DVD side of the job list asks of the window it lists into.
class DvdRowsHost {
  public:
    virtual ~DvdRowsHost() = default;

    virtual QString MessageText(Message message) = 0;
    // The IFO library is missing or broken.
    virtual void ShowInstallationFault(const QString& text) = 0;
    // A folder the user chose; empty when none was.
    virtual QString ChooseFolder(const QString& caption, const QString& start) = 0;
    // The output size a new row is expected to take, for its column.
    virtual QString RowEstimate(int row) const = 0;
    // The selected row's details shown (its length, its stream choices).
    virtual void ShowSelectedRow() = 0;
    virtual void UpdateCommandStates() = 0;
};
