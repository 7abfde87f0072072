#pragma once

#include <QString>
#include <QStringList>

// Which files and folders the adders take, by their names.

// The open dialog's filter, in the "Text|patterns|Text|patterns" form.
QString OpenDialogFilter();
// A file the open dialog shows under its first choice, "All Support Format".
bool IsSupportedVideoName(const QString& fileName);
// A file Add Folder takes: a narrower set of extensions than the dialog's.
bool IsFolderVideoName(const QString& fileName);
// An IFO file of a disc, which the DVD editions list title by title.
bool IsIfoName(const QString& fileName);
// A disc folder: VIDEO_TS itself, or a folder that holds one.
bool IsDiscFolder(const QString& path);
// Paths and file: addresses as a command line gives them, made absolute against the
// current folder; empty arguments are dropped.
QStringList AbsoluteSourcePaths(const QStringList& arguments);
// Sorts names as file managers show them: numbers by their value (clip2 before clip10),
// letter case ignored.
void SortInNaturalOrder(QStringList& names);
