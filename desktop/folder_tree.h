#pragma once

#include <QTreeWidget>

// Folders only, under two tops: the user's home folder and the file system.
// A folder's subfolders are read when it is first opened; hidden ones are
// left out unless a path that leads through them is selected.
class FolderTree : public QTreeWidget {
  public:
    explicit FolderTree(QWidget* parent = nullptr);

    // Opens the tree down to an existing folder and selects it; false when
    // the path is no folder.
    bool SelectPath(const QString& folder);
    // The selected folder; empty when nothing is selected.
    QString CurrentPath() const;
    static QString PathOf(const QTreeWidgetItem* item);

  private:
    QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const QString& path,
                                   const QString& label);
    void ReadSubfolders(QTreeWidgetItem* item);
    QTreeWidgetItem* ChildNamed(QTreeWidgetItem* item, const QString& name);
};
