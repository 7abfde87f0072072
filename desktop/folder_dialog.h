#pragma once

#include <QDialog>

class FolderTree;
class QLineEdit;

// The folder chooser: a tree of the home folder and the file system, and a
// box that shows the selected folder's path, where a path can also be typed
// or pasted. OK takes the folder in the box and closes only when it is a
// real folder; Cancel, Escape and the close box empty the choice, so that a
// command never acts on a folder chosen for an earlier one.
class FolderDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FolderDialog(QWidget* parent = nullptr);

    const QString& ChosenFolder() const { return chosenFolder_; }
    // Shows the dialog modally with the given caption, opened at the
    // starting folder (the home folder when there is none).
    QString Choose(const QString& caption, const QString& startFolder);
    // Selects a folder in the tree, or the nearest one above it that exists.
    void SelectFolder(const QString& folder);
    // The folder selected in the tree.
    QString ShownFolder() const;
    void ConfirmSelection();  // the OK button
    void CancelChoice();      // the Cancel button
    // Every way of closing without OK (Cancel, Escape, the close box) ends here.
    void reject() override;

  private:
    FolderTree* tree_;
    QLineEdit* pathEdit_;
    QString chosenFolder_;
};
