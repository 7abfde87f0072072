#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "settings/settings.h"

class ChoiceStore;
class IniChoiceStore;
class IniFile;
class QTimer;

// Keeps one window's settings in its edition's two ini files (the settings and the
// remembered choices of each profile): read at start, written shortly after the last of
// several quick changes, and at once when the window asks (on close, logout or a quit
// signal). A write re-reads the file and changes only the keys this window changed.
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
    ChoiceStore* Choices() const;
    // Writes the keys that differ from what this window read or last wrote.
    void Save(const AppSettings& now);
    // Asks for a save (SaveDue) once quick changes have settled.
    void SaveSoon();

  signals:
    void SaveDue();

  private:
    std::unique_ptr<IniFile> settingsIni_;
    std::unique_ptr<IniFile> choicesIni_;
    std::unique_ptr<IniChoiceStore> choiceStore_;
    AppSettings saved_;  // as this window read or last wrote them
    QTimer* saveTimer_ = nullptr;
};
