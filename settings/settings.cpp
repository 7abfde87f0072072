/*
 * Maps the application's settings to and from ini files, with file names derived from the edition
 * title and a folder under the user's config location. ReadSettings fills AppSettings, using
 * defaults for absent or invalid values. WriteSettings writes every field. WriteChangedSettings
 * reloads the file and writes only the fields that differ between two snapshots.
 */
#include "settings/settings.h"

#include <QDir>
#include <QStandardPaths>

#include "keys/ui_keys.h"
#include "settings/ini_file.h"

QString SettingsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/video-converter");
}

QString MainSettingsFileName(const QString& editionTitle) {
    // Only the last dot ends the base name, so "Tool.Pro.exe" gives "Tool.Pro.ini" and "a/b.exe"
    // gives "a_b.ini".
    const int dot = editionTitle.lastIndexOf(QLatin1Char('.'));
    // A title is a file name: never let it name a file outside the folder.
    QString base = dot >= 0 ? editionTitle.left(dot) : editionTitle;
    base.replace(QLatin1Char('/'), QLatin1Char('_'));
    return base + QStringLiteral(".ini");
}

QString ProfileChoicesFileName(const QString& editionTitle) {
    // The choices file has the main file's name behind a fixed prefix.
    return QString(keys::kChoicesFilePrefix) + MainSettingsFileName(editionTitle);
}

QString DefaultOutputFolder() {
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty())
        videos = QDir::homePath();
    // cleanPath drops any trailing slash, so exactly one "/" precedes "My Video/" and the result
    // ends with "/".
    return QDir::cleanPath(videos) + QStringLiteral("/My Video/");
}

// "auto" in any case and with blanks gives 0, and 1..4 are kept; anything else, including "0", "5"
// or empty text, falls back to 1.
int ParseAtOnce(const QString& text) {
    const QString value = text.trimmed().toLower();
    if (value == QLatin1String("auto"))
        return 0;
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && n >= 1 && n <= 4 ? n : 1;
}

QString AtOnceText(int atOnce) {
    return atOnce == 0 ? QStringLiteral("auto") : QString::number(atOnce);
}

// Category and profile are taken as stored, without a range check here.
AppSettings ReadSettings(const IniFile& ini, int defaultProfile) {
    AppSettings s;
    s.planeVideo = ini.ReadBool(keys::kPlaneSection, keys::kPlaneVideoKey, true);
    s.planeAudio = ini.ReadBool(keys::kPlaneSection, keys::kPlaneAudioKey, true);
    s.outputFolder =
        ini.ReadString(keys::kOutputSection, keys::kOutputFolderKey, DefaultOutputFolder());
    s.category = ini.ReadInteger(keys::kProfilesSection, keys::kCategoryKey, 1);
    s.profile = ini.ReadInteger(keys::kProfilesSection, keys::kProfileKey, defaultProfile);
    // Only three actions exist; anything else would run none of them silently.
    const int action = ini.ReadInteger(keys::kProfilesSection, keys::kFinishActionKey, 0);
    // An out-of-range action keeps the value AppSettings starts with.
    if (action >= 0 && action <= static_cast<int>(RunEndAction::ShutDown))
        s.finishAction = static_cast<RunEndAction>(action);
    s.atOnce =
        ParseAtOnce(ini.ReadString(keys::kRunSection, keys::kAtOnceKey, QStringLiteral("1")));
    s.keepHdr = ini.ReadBool(keys::kRunSection, keys::kKeepHdrKey, true);
    return s;
}

// Each of these writes flushes separately unless the caller has opened a batch.
void WriteSettings(IniFile& ini, const AppSettings& s) {
    ini.WriteString(keys::kOutputSection, keys::kOutputFolderKey, s.outputFolder);
    ini.WriteInteger(keys::kProfilesSection, keys::kProfileKey, s.profile);
    ini.WriteInteger(keys::kProfilesSection, keys::kCategoryKey, s.category);
    ini.WriteInteger(keys::kProfilesSection, keys::kFinishActionKey,
                     static_cast<int>(s.finishAction));
    ini.WriteBool(keys::kPlaneSection, keys::kPlaneVideoKey, s.planeVideo);
    ini.WriteBool(keys::kPlaneSection, keys::kPlaneAudioKey, s.planeAudio);
    ini.WriteString(keys::kRunSection, keys::kAtOnceKey, AtOnceText(s.atOnce));
    ini.WriteBool(keys::kRunSection, keys::kKeepHdrKey, s.keepHdr);
}

void WriteChangedSettings(IniFile& ini, const AppSettings& before, const AppSettings& now) {
    const bool outputChanged = now.outputFolder != before.outputFolder;
    const bool profileChanged = now.profile != before.profile;
    const bool categoryChanged = now.category != before.category;
    const bool actionChanged = now.finishAction != before.finishAction;
    const bool videoPlaneChanged = now.planeVideo != before.planeVideo;
    const bool audioPlaneChanged = now.planeAudio != before.planeAudio;
    const bool atOnceChanged = now.atOnce != before.atOnce;
    const bool keepHdrChanged = now.keepHdr != before.keepHdr;
    // With no change there is neither a reload nor any disk access.
    if (!outputChanged && !profileChanged && !categoryChanged && !actionChanged &&
        !videoPlaneChanged && !audioPlaneChanged && !atOnceChanged && !keepHdrChanged)
        return;
    // Reloading first makes the edits land on the file as it is now on disk, so keys that other
    // windows wrote since this one read it survive. Fields that did not change are not rewritten
    // either.
    ini.Reload();
    if (outputChanged)
        ini.WriteString(keys::kOutputSection, keys::kOutputFolderKey, now.outputFolder);
    if (profileChanged)
        ini.WriteInteger(keys::kProfilesSection, keys::kProfileKey, now.profile);
    if (categoryChanged)
        ini.WriteInteger(keys::kProfilesSection, keys::kCategoryKey, now.category);
    if (actionChanged)
        ini.WriteInteger(keys::kProfilesSection, keys::kFinishActionKey,
                         static_cast<int>(now.finishAction));
    if (videoPlaneChanged)
        ini.WriteBool(keys::kPlaneSection, keys::kPlaneVideoKey, now.planeVideo);
    if (audioPlaneChanged)
        ini.WriteBool(keys::kPlaneSection, keys::kPlaneAudioKey, now.planeAudio);
    if (atOnceChanged)
        ini.WriteString(keys::kRunSection, keys::kAtOnceKey, AtOnceText(now.atOnce));
    if (keepHdrChanged)
        ini.WriteBool(keys::kRunSection, keys::kKeepHdrKey, now.keepHdr);
}
