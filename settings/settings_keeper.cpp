#include "settings/settings_keeper.h"

#include <QTimer>

#include "settings/ini_choice_store.h"
#include "settings/ini_file.h"

namespace {
// Long enough to gather the steps of one change (a profile brings its four
// choices), short enough that a crash right after it loses nothing.
constexpr int kSaveDelayMs = 300;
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

ChoiceStore* SettingsKeeper::Choices() const {
    return choiceStore_.get();
}

void SettingsKeeper::Save(const AppSettings& now) {
    if (saveTimer_)
        saveTimer_->stop();
    if (!settingsIni_)
        return;
    WriteChangedSettings(*settingsIni_, saved_, now);
    saved_ = now;
}

void SettingsKeeper::SaveSoon() {
    if (!settingsIni_)
        return;
    if (!saveTimer_) {
        saveTimer_ = new QTimer(this);
        saveTimer_->setSingleShot(true);
        saveTimer_->setInterval(kSaveDelayMs);
        connect(saveTimer_, &QTimer::timeout, this, &SettingsKeeper::SaveDue);
    }
    saveTimer_->start();
}
