#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include "tests/gui/support/environment_guard.h"

// A private copy of the built program folder (data files and images) with
// its own settings and state folders, so a test can damage it freely. While it lives,
// XDG_CONFIG_HOME and XDG_STATE_HOME point at them; afterwards they are restored.
class TestProgramFolder {
  public:
    TestProgramFolder();
    bool IsValid() const { return ok_; }
    QString Path() const { return dir_.path(); }
    QString File(const QString& name) const { return dir_.filePath(name); }
    // Where the program looks for its settings during the test.
    QString ConfigFolder() const { return config_.path() + "/video-converter"; }
    // Where the windows keep their job-list journals during the test.
    QString JournalFolder() const { return state_.path() + "/video-converter"; }
    // argv[0] for an edition: the program folder plus the edition's name.
    QString Argv0(const QString& edition) const { return dir_.filePath(edition); }
    bool Remove(const QString& name) const;
    bool WriteText(const QString& name, const QByteArray& text) const;

  private:
    QTemporaryDir dir_;
    QTemporaryDir config_;
    QTemporaryDir state_;
    std::optional<EnvironmentGuard> configHome_;
    std::optional<EnvironmentGuard> stateHome_;
    bool ok_ = false;
};

// Makes the named media fixtures (see tests/fixtures/make_media.sh) in folder;
// false when the script failed.
bool MakeMediaFixtures(const QString& folder, const QStringList& names, int seconds = 2);

// Seconds a media file lasts, as ffprobe reports it (0 when it cannot tell).
double MediaDuration(const QString& mediaFile);
