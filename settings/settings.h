#pragma once

#include <QString>

class IniFile;

// What happens when a run has converted its last row. The numbers are the
// ones the ini file keeps.
enum class RunEndAction { Nothing = 0, OpenOutputFolder = 1, ShutDown = 2 };

// The choices the program keeps between runs (the edition's ini file).
struct AppSettings {
    bool planeVideo = true;
    bool planeAudio = true;
    QString outputFolder;
    int category = 1;
    int profile = 1;
    RunEndAction finishAction = RunEndAction::Nothing;
    int atOnce = 1;  // rows converted at once: 1..4, or 0 for Auto
    // HDR sources stay HDR in the profiles whose codec carries it (H.265, AV1, VP9).
    bool keepHdr = true;
};

// The ini file's words for the rows converted at once: "1", "auto", "2", "3", "4"; any
// other word reads as 1.
int ParseAtOnce(const QString& text);
QString AtOnceText(int atOnce);

// Folder that holds both ini files ($XDG_CONFIG_HOME/video-converter).
QString SettingsFolder();
// "<title>.ini", where a part after the last dot of the title is replaced.
QString MainSettingsFileName(const QString& editionTitle);
// "pro " + the main settings file name.
QString ProfileChoicesFileName(const QString& editionTitle);
// The user's videos folder followed by "My Video/".
QString DefaultOutputFolder();

// Reads every key with its default; defaultProfile is the edition's own.
AppSettings ReadSettings(const IniFile& ini, int defaultProfile);
// Writes every key, whether or not anything changed.
void WriteSettings(IniFile& ini, const AppSettings& settings);
// Writes the keys whose value differs between before and now into the file
// as it is on disk at this moment, leaving every other key as another window
// of the same edition may have written it. Nothing is written when nothing
// changed.
void WriteChangedSettings(IniFile& ini, const AppSettings& before, const AppSettings& now);
