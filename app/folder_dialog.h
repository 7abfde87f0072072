#pragma once

#include <QDialog>

class QFileSystemModel;
class QTreeView;

// The folder chooser. OK takes the selected folder and closes only when it
// is a real path; Cancel empties the choice; the close box keeps the
// earlier choice.
class FolderDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FolderDialog(QWidget* parent = nullptr);

    const QString& ChosenFolder() const { return chosenFolder_; }
    // Shows the dialog modally with the given caption and starting folder.
    QString Choose(const QString& caption, const QString& startFolder);
    // Selects a folder in the tree (used when showing, and by tests).
    void SelectFolder(const QString& folder);
    void ConfirmSelection();  // the OK button
    void CancelChoice();      // the Cancel button

  private:
    QFileSystemModel* model_;
    QTreeView* ShellTreeView1_;
    QString chosenFolder_;
};
