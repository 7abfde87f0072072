#pragma once

#include <QString>
#include <QStringList>

// What adding sources asks of the window it adds to.
class SourceAdderHost {
  public:
    virtual ~SourceAdderHost() = default;

    // Each says why nothing can be added now, if so, and is true then.
    virtual bool RefusedDuringRun() = 0;
    virtual bool RefusedDuringPreviewOrRun() = 0;
    // A folder the user chose; empty when none was.
    virtual QString ChooseFolder(const QString& caption, const QString& start) = 0;
    // A disc folder, or IFO files, dropped or given in a DVD edition: listed as the DVD
    // commands list them.
    virtual void ListDiscFolder(const QString& folder) = 0;
    virtual void ListIfoFiles(const QStringList& files) = 0;
    // The output size a new row is expected to take, for its column.
    virtual QString RowEstimate(int row) const = 0;
    // The selected row's details shown (its length, its stream choices).
    virtual void ShowSelectedRow() = 0;
    virtual void UpdateCommandStates() = 0;
    virtual void ShowHintText(const QString& text) = 0;
    virtual void ShowRestingHint() = 0;
};
