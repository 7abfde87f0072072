#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "settings/settings.h"

class ChoiceStore;
class IniChoiceStore;
class IniFile;
class QTimer;

// Keeps one window's settings in its edition's two ini files (the settings and the
// remembered choices of each profile): read at start, written shortly after the last of
// several quick changes, and at once when the window asks (on close, logout or a quit
// signal). A save re-reads each file and changes only the keys this window changed, in
// one write per file, under a lock shared by every window of the user: two windows never
// undo each other. A save that fails stays pending and is tried again.
class SettingsKeeper : public QObject {
    Q_OBJECT
  public:
    explicit SettingsKeeper(QObject* parent = nullptr);
    ~SettingsKeeper() override;

    // Reads both files of the edition; defaultProfile is the edition's own.
    AppSettings Load(const QString& editionTitle, int defaultProfile);
    bool Loaded() const { return settingsIni_ != nullptr; }
    // The remembered choices, re-read from disk (another window may have changed them);
    // null before Load.
    ChoiceStore* FreshChoices();
    // Writes what differs from what this window read or last wrote: the settings, and the
    // choices that `remember` puts into the choice store.
    void Save(const AppSettings& now, const std::function<void(ChoiceStore&)>& remember);
    // Asks for a save (SaveDue) once quick changes have settled.
    void SaveSoon();

    // How many saves in a row have failed; the window speaks up from this many.
    static constexpr int kFailuresWorthSaying = 3;

  signals:
    void SaveDue();
    // The settings could not be written, several times in a row; why.
    void SaveFailing(const QString& reason);

  private:
    void ScheduleSave(int delayMs);
    // Empty when both files were written (or had nothing to write); else why not.
    QString WriteBoth(const AppSettings& now, const std::function<void(ChoiceStore&)>& remember);

    std::unique_ptr<IniFile> settingsIni_;
    std::unique_ptr<IniFile> choicesIni_;
    std::unique_ptr<IniChoiceStore> choiceStore_;
    AppSettings saved_;  // as this window read or last wrote them
    QTimer* saveTimer_ = nullptr;
    int failures_ = 0;
};
