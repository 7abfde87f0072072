#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The title-set IFO files of a DVD folder or drive: the .ifo files of folder
// itself except VIDEO_TS.IFO, and those of a VIDEO_TS subfolder (searched the
// same way; once it gives files, the rest of folder is not looked at). Names
// are taken in name order, as DVD file systems list them. pump is called twice
// per directory entry so that the window stays responsive.
QStringList FindTitleSetIfos(const QString& folder, const std::function<void()>& pump);
