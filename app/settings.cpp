/*
 * Names the settings files, picks the default output folder and maps AppSettings to and from an
 * IniFile under the sections plane, output and profiles. ReadSettings gives a default for each
 * missing key. WriteSettings writes the same six keys that ReadSettings reads back.
 */
#include "settings.h"

#include <QDir>
#include <QStandardPaths>

#include "app/ini_file.h"

QString SettingsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/video-converter");
}

// Only the part after the last dot is cut: "My Tool.exe" gives "My Tool.ini", a title without a
// dot is kept whole, and "a/b" gives "a_b.ini".
QString MainSettingsFileName(const QString& editionTitle) {
    const int dot = editionTitle.lastIndexOf(QLatin1Char('.'));
    // A title is a file name: never let it name a file outside the folder.
    QString base = dot >= 0 ? editionTitle.left(dot) : editionTitle;
    base.replace(QLatin1Char('/'), QLatin1Char('_'));
    return base + QStringLiteral(".ini");
}

// Same base name with "pro " in front, for example "pro a_b.ini".
QString ProfileChoicesFileName(const QString& editionTitle) {
    return QStringLiteral("pro ") + MainSettingsFileName(editionTitle);
}

QString DefaultOutputFolder() {
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty())
        videos = QDir::homePath();
    // Falls back to the home folder when the platform has no movies location. The result always
    // ends with a slash.
    return QDir::cleanPath(videos) + QStringLiteral("/My Video/");
}

AppSettings ReadSettings(const IniFile& ini, int defaultProfile) {
    AppSettings s;
    s.planeVideo = ini.ReadBool("plane", "video", true);
    s.planeAudio = ini.ReadBool("plane", "audio", true);
    s.outputFolder = ini.ReadString("output", "path", DefaultOutputFolder());
    s.category = ini.ReadInteger("profiles", "selcetindex", 1);
    s.profile = ini.ReadInteger("profiles", "selcetsubindex", defaultProfile);
    // Only three actions exist; anything else would run none of them silently.
    const int action = ini.ReadInteger("profiles", "FinishSelcet", 0);
    // A stored value out of range, such as 7 or -1, leaves the action AppSettings starts with.
    if (action >= 0 && action <= static_cast<int>(RunEndAction::ShutDown))
        s.finishAction = static_cast<RunEndAction>(action);
    return s;
}

void WriteSettings(IniFile& ini, const AppSettings& s) {
    ini.WriteString("output", "path", s.outputFolder);
    ini.WriteInteger("profiles", "selcetsubindex", s.profile);
    ini.WriteInteger("profiles", "selcetindex", s.category);
    ini.WriteInteger("profiles", "FinishSelcet", static_cast<int>(s.finishAction));
    ini.WriteBool("plane", "video", s.planeVideo);
    ini.WriteBool("plane", "audio", s.planeAudio);
}
