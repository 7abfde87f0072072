#pragma once

#include <QList>
#include <QString>

class QComboBox;

// What the list's journal asks of the window whose list it keeps.
class JournalHost {
  public:
    virtual ~JournalHost() = default;

    // The boxes of a row's stream choices: a change there is a change of the list.
    virtual QList<QComboBox*> StreamChoiceBoxes() const = 0;
    // The output size a restored row is expected to take, for its column.
    virtual QString RowEstimate(int row) const = 0;
    // Restored disc rows join the discs listed, with their stream choices.
    virtual void AdoptRestoredDiscRows() = 0;
    virtual void ShowHintText(const QString& text) = 0;
};
