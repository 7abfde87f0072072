/*
 * Shows folders only, under two top rows: the home folder first and the file system root second.
 * Each row keeps its full path in a data role, and a second role marks whether its subfolders have
 * been read. Expanding a row reads them once. SelectPath walks down from the top that holds the
 * path, and ChildNamed reads each level as it goes. A hidden folder on the way is added only then.
 */
#include "desktop/folder_tree.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kReadRole = Qt::UserRole + 1;  // the subfolders have been read

// Counts the top itself too; the added slash keeps "/home/ab" from counting as under "/home/a".
bool IsUnder(const QString& path, const QString& top) {
    return path == top || path.startsWith(top.endsWith(QLatin1Char('/')) ? top : top + '/');
}

}  // namespace

FolderTree::FolderTree(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    header()->hide();
    setUniformRowHeights(true);
    const QFileIconProvider icons;
    // Home must be added before the root: SelectPath picks the tops by index, 0 and 1.
    QTreeWidgetItem* home = AddFolderItem(nullptr, QDir::homePath(), QStringLiteral("Home"));
    home->setIcon(
        0, QIcon::fromTheme(QStringLiteral("user-home"), icons.icon(QFileIconProvider::Folder)));
    QTreeWidgetItem* root = AddFolderItem(nullptr, QDir::rootPath(), QStringLiteral("File System"));
    root->setIcon(0, icons.icon(QFileIconProvider::Drive));
    connect(this, &QTreeWidget::itemExpanded, this, &FolderTree::ReadSubfolders);
}

QTreeWidgetItem* FolderTree::AddFolderItem(QTreeWidgetItem* parent, const QString& path,
                                           const QString& label) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, label);
    item->setData(0, kPathRole, path);
    item->setIcon(0, QFileIconProvider().icon(QFileIconProvider::Folder));
    // Whether it has subfolders is known once it is opened.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void FolderTree::ReadSubfolders(QTreeWidgetItem* item) {
    // Read at most once per row: a folder created afterwards does not show up under a row already
    // read.
    if (item->data(0, kReadRole).toBool())
        return;
    item->setData(0, kReadRole, true);
    const QString path = PathOf(item);
    // Without QDir::Hidden, hidden folders are left out; names are sorted without regard to case.
    const QStringList names =
        QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        AddFolderItem(item, QDir(path).filePath(name), name);
    // After reading, the expand mark stays only on rows that found subfolders.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem* FolderTree::ChildNamed(QTreeWidgetItem* item, const QString& name) {
    ReadSubfolders(item);
    // Matches on the label, which is the folder's name for every row below a top.
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name)
            return item->child(i);
    // A hidden folder on the way: shown from now on.
    const QString path = QDir(PathOf(item)).filePath(name);
    return QFileInfo(path).isDir() ? AddFolderItem(item, path, name) : nullptr;
}

bool FolderTree::SelectPath(const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QFileInfo(path).isDir())
        return false;
    // Below the home folder the way starts there, elsewhere at the root.
    QTreeWidgetItem* item = topLevelItem(IsUnder(path, QDir::homePath()) ? 0 : 1);
    const QStringList names =
        QDir(PathOf(item)).relativeFilePath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        if (name == QLatin1String("."))
            continue;
        QTreeWidgetItem* child = ChildNamed(item, name);
        // The walk fails if a step is missing or is not a folder, leaving the selection unchanged.
        if (!child)
            return false;
        // Each parent is expanded only once its child has been found, which opens the way down to
        // the target.
        expandItem(item);
        item = child;
    }
    setCurrentItem(item);
    expandItem(item);
    scrollToItem(item);
    return true;
}

QString FolderTree::CurrentPath() const {
    return PathOf(currentItem());
}

QString FolderTree::PathOf(const QTreeWidgetItem* item) {
    // A null item gives an empty path, so CurrentPath is empty when nothing is selected.
    return item ? item->data(0, kPathRole).toString() : QString();
}
