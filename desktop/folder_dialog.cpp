/*
 * Lets the user pick an existing folder, either in a lazily read tree or by typing a path. Picking
 * a row in the tree writes its path into the box. Choose sets the caption, selects the starting
 * folder, centres the dialog on its owner and runs it modally. OK reads the box, not the tree,
 * expands a leading "~", and closes only on an absolute, existing folder. Every other way out
 * passes through reject, which empties the choice.
 */
#include "desktop/folder_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/folder_tree.h"

namespace {

// "~" and "~/..." stand for the home folder, as in a shell.
QString ExpandHome(const QString& text) {
    // Only a bare "~" or a "~/" prefix is expanded; "~name" stays as typed and is then refused as
    // a relative path.
    if (text == QLatin1String("~"))
        return QDir::homePath();
    if (text.startsWith(QLatin1String("~/")))
        return QDir::homePath() + text.mid(1);
    return text;
}

}  // namespace

FolderDialog::FolderDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FolderDialog"));
    setWindowTitle(QStringLiteral("Output Directory"));
    resize(287, 248);

    tree_ = new FolderTree(this);
    tree_->setObjectName(QStringLiteral("ShellTreeView1"));
    // A right click selects, like a left one.
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](QPoint p) {
        if (QTreeWidgetItem* item = tree_->itemAt(p))
            tree_->setCurrentItem(item);
    });

    pathEdit_ = new QLineEdit(this);
    pathEdit_->setObjectName(QStringLiteral("path"));
    // Each new selection overwrites whatever was typed; a cleared selection gives a null item and
    // so an empty box.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        pathEdit_->setText(QDir::toNativeSeparators(FolderTree::PathOf(item)));
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &FolderDialog::ConfirmSelection);
    connect(buttons, &QDialogButtonBox::rejected, this, &FolderDialog::CancelChoice);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(pathEdit_);
    layout->addWidget(buttons);
}

QString FolderDialog::Choose(const QString& caption, const QString& startFolder) {
    setWindowTitle(caption);
    SelectFolder(startFolder.isEmpty() ? QDir::homePath() : startFolder);
    if (parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        // Centres the dialog on the owner's frame.
        move(owner.center() - rect().center());
    }
    // exec blocks until accept or reject; the folder is returned only on Accepted, otherwise an
    // empty string.
    return exec() == QDialog::Accepted ? chosenFolder_ : QString();
}

void FolderDialog::SelectFolder(const QString& folder) {
    // Start at the nearest folder that exists.
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    // Climbs one level at a time, so "/home/u/gone/deeper" becomes "/home/u/gone" and then
    // "/home/u"; it stops where path() gives back the same text, as at the root.
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).path();
        if (up == path)
            break;
        path = up;
    }
    tree_->SelectPath(path);
}

QString FolderDialog::ShownFolder() const {
    return tree_->CurrentPath();
}

void FolderDialog::ConfirmSelection() {
    const QString typed = ExpandHome(QDir::fromNativeSeparators(pathEdit_->text().trimmed()));
    // What is typed or pasted wins over the tree's selection; a relative path is refused even if
    // such a folder exists.
    if (QDir::isRelativePath(typed) || !QFileInfo(typed).isDir()) {
        // Nothing real chosen: stay open, with the path ready to be mended.
        pathEdit_->setFocus();
        pathEdit_->selectAll();
        return;
    }
    // cleanPath drops a trailing slash and resolves "." and ".." segments.
    chosenFolder_ = QDir::cleanPath(typed);
    accept();
}

void FolderDialog::CancelChoice() {
    reject();
}

void FolderDialog::reject() {
    // Cleared before the base reject, so ChosenFolder is empty after any way of cancelling.
    chosenFolder_.clear();
    QDialog::reject();
}
