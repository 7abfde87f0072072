#include "settings/settings_keeper.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

#include "settings/ini_choice_store.h"
#include "settings/ini_file.h"

namespace {
// Long enough to gather the steps of one change (a profile brings its four
// choices), short enough that a crash right after it loses nothing.
constexpr int kSaveDelayMs = 300;
// A failed save is tried again after this long (a full disk, a folder briefly read-only).
constexpr int kRetryDelayMs = 2000;
// How long a save waits for another window's save to end.
constexpr int kLockWaitMs = 3000;
}  // namespace

SettingsKeeper::SettingsKeeper(QObject* parent) : QObject(parent) {}

SettingsKeeper::~SettingsKeeper() = default;

AppSettings SettingsKeeper::Load(const QString& editionTitle, int defaultProfile) {
    const QString folder = SettingsFolder();
    choicesIni_ = std::make_unique<IniFile>(folder + '/' + ProfileChoicesFileName(editionTitle));
    settingsIni_ = std::make_unique<IniFile>(folder + '/' + MainSettingsFileName(editionTitle));
    choiceStore_ = std::make_unique<IniChoiceStore>(choicesIni_.get());
    saved_ = ReadSettings(*settingsIni_, defaultProfile);
    return saved_;
}

ChoiceStore* SettingsKeeper::FreshChoices() {
    if (!choicesIni_)
        return nullptr;
    choicesIni_->Reload();
    return choiceStore_.get();
}

void SettingsKeeper::Save(const AppSettings& now,
                          const std::function<void(ChoiceStore&)>& remember) {
    if (saveTimer_)
        saveTimer_->stop();
    if (!settingsIni_)
        return;
    const QString problem = WriteBoth(now, remember);
    if (problem.isEmpty()) {
        failures_ = 0;
        return;
    }
    // What was not written is still this window's change: the next save writes it.
    if (++failures_ >= kFailuresWorthSaying)
        emit SaveFailing(problem);
    ScheduleSave(kRetryDelayMs);
}

QString SettingsKeeper::WriteBoth(const AppSettings& now,
                                  const std::function<void(ChoiceStore&)>& remember) {
    const QString folder = QFileInfo(settingsIni_->Path()).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder));
    // Every window of the user saves under this lock, so that one window's re-read and
    // write cannot fall between another's.
    QLockFile lock(folder + QStringLiteral("/.settings.lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(kLockWaitMs)) {
        return lock.error() == QLockFile::LockFailedError
                   ? QStringLiteral("another window kept the settings locked")
                   : QStringLiteral("the lock file in %1 cannot be made")
                         .arg(QDir::toNativeSeparators(folder));
    }

    QString problem;
    settingsIni_->BeginBatch();
    WriteChangedSettings(*settingsIni_, saved_, now);
    if (settingsIni_->CommitBatch())
        saved_ = now;
    else
        problem = settingsIni_->LastWriteError();

    choicesIni_->Reload();
    choicesIni_->BeginBatch();
    remember(*choiceStore_);
    const bool choicesWritten = choicesIni_->CommitBatch();
    choiceStore_->Settle(choicesWritten);
    if (!choicesWritten && problem.isEmpty())
        problem = choicesIni_->LastWriteError();
    return problem;
}

void SettingsKeeper::SaveSoon() {
    if (settingsIni_)
        ScheduleSave(kSaveDelayMs);
}

void SettingsKeeper::ScheduleSave(int delayMs) {
    if (!saveTimer_) {
        saveTimer_ = new QTimer(this);
        saveTimer_->setSingleShot(true);
        connect(saveTimer_, &QTimer::timeout, this, &SettingsKeeper::SaveDue);
    }
    saveTimer_->start(delayMs);
}
