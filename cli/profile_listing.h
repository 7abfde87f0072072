#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One profile as --list-profiles shows it.
struct ListedProfile {
    int number = 0;
    QString category;
    QString name;
    QString extension;
    QStringList sizes;         // empty: the profile makes no picture
    QStringList videoQuality;  // empty: nothing to choose
    QStringList audioQuality;
};

// Every profile the chooser offers, by number, with the lists a window of the
// edition shows when it is selected. False, with why, when the option file
// cannot be read.
bool ListProfiles(const QString& programFolder, bool dvdEdition, QList<ListedProfile>* profiles,
                  QString* error);

// As an aligned table, one profile a line.
QString ProfileTable(const QList<ListedProfile>& profiles);
// As one JSON array.
QString ProfileJson(const QList<ListedProfile>& profiles);
