/*
 * Builds a modal chooser that shows folders and drives only. Choose sets the caption, selects the
 * start folder, centres the dialog over its parent and runs it. It then returns chosenFolder_:
 * ConfirmSelection sets it and CancelChoice clears it, and closing the window any other way leaves
 * the value from an earlier call.
 */
#include "folder_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

FolderDialog::FolderDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FolderDialog"));
    setWindowTitle(QStringLiteral("Output Directory"));
    resize(287, 248);

    model_ = new QFileSystemModel(this);
    // Only directories and drives are listed, without the "." and ".." entries.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());

    ShellTreeView1_ = new QTreeView(this);
    ShellTreeView1_->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1_->setModel(model_);
    ShellTreeView1_->setRootIndex(model_->index(QDir::rootPath()));
    // Keeps the name column only; the model's remaining columns are hidden.
    for (int column = 1; column < model_->columnCount(); ++column)
        ShellTreeView1_->hideColumn(column);
    ShellTreeView1_->header()->hide();
    // A right click selects, like a left one.
    ShellTreeView1_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The custom menu request is used only to move the current index to the clicked folder; no
    // menu is shown.
    connect(ShellTreeView1_, &QTreeView::customContextMenuRequested, this, [this](QPoint p) {
        const QModelIndex index = ShellTreeView1_->indexAt(p);
        if (index.isValid())
            ShellTreeView1_->setCurrentIndex(index);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &FolderDialog::ConfirmSelection);
    connect(buttons, &QDialogButtonBox::rejected, this, &FolderDialog::CancelChoice);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ShellTreeView1_);
    layout->addWidget(buttons);
}

QString FolderDialog::Choose(const QString& caption, const QString& startFolder) {
    setWindowTitle(caption);
    // An empty start folder falls back to the home folder.
    SelectFolder(startFolder.isEmpty() ? QDir::homePath() : startFolder);
    if (parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        // Centres the dialog on the owner's frame.
        move(owner.center() - rect().center());
    }
    exec();
    return chosenFolder_;
}

void FolderDialog::SelectFolder(const QString& folder) {
    // Start at the nearest folder that exists.
    QString path = QDir::cleanPath(folder);
    // Climbs to the nearest existing folder. Example: "/home/a/gone/x" becomes "/home/a/gone" and
    // then "/home/a", stopping there if it is a folder.
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).path();
        // At the file system root the parent path equals the path itself, so the loop stops
        // instead of spinning.
        if (up == path)
            break;
        path = up;
    }
    const QModelIndex index = model_->index(path);
    // A path the model cannot index leaves the current selection as it was.
    if (!index.isValid())
        return;
    ShellTreeView1_->setCurrentIndex(index);
    ShellTreeView1_->scrollTo(index);
}

void FolderDialog::ConfirmSelection() {
    const QModelIndex index = ShellTreeView1_->currentIndex();
    const QString path = index.isValid() ? model_->filePath(index) : QString();
    // Rejects the click when no current item exists or when the path is no longer a folder. The
    // dialog stays open and chosenFolder_ keeps its old value.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;  // nothing real chosen: stay open
    chosenFolder_ = path;
    accept();
}

void FolderDialog::CancelChoice() {
    // Cancel empties the result, so Choose returns an empty string.
    chosenFolder_.clear();
    reject();
}
