// Settings of the main window: loading at start, saving soon after every
// change and when the program ends, and the commands that change them.
#include <QDir>
#include <QLineEdit>
#include <QTimer>

#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "convert/job_template.h"
#include "desktop/desktop_actions.h"
#include "desktop/folder_dialog.h"
#include "desktop/user_prompts.h"
#include "profiles/profile_table.h"
#include "settings/ini_choice_store.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

void MainWindow::LoadSettings() {
    const QString folder = SettingsFolder();
    choicesIni_ = std::make_unique<IniFile>(folder + '/' + ProfileChoicesFileName(EditionTitle()));
    settingsIni_ = std::make_unique<IniFile>(folder + '/' + MainSettingsFileName(EditionTitle()));
    choiceStore_ = std::make_unique<IniChoiceStore>(choicesIni_.get());

    const AppSettings s = ReadSettings(*settingsIni_, EditionDefaultProfile(state.EditionName));
    savedSettings_ = s;
    state.PlaneVideo = s.planeVideo;
    state.PlaneAudio = s.planeAudio;
    state.OutputFolder = s.outputFolder;
    outputEdit_->setText(QDir::toNativeSeparators(s.outputFolder));
    state.CurrentCategory = s.category;
    state.CurrentProfile = s.profile;
    state.FinishAction = s.finishAction;
    SelectProfile(state.CurrentProfile);
}

namespace {
// Long enough to gather the steps of one change (a profile brings its four
// choices), short enough that a crash right after it loses nothing.
constexpr int kSettingsSaveDelayMs = 300;
}  // namespace

void MainWindow::ScheduleSettingsSave() {
    if (!settingsIni_)
        return;
    if (!settingsSaveTimer_) {
        settingsSaveTimer_ = new QTimer(this);
        settingsSaveTimer_->setSingleShot(true);
        settingsSaveTimer_->setInterval(kSettingsSaveDelayMs);
        connect(settingsSaveTimer_, &QTimer::timeout, this, &MainWindow::SaveSettings);
    }
    settingsSaveTimer_->start();
}

void MainWindow::SaveSettings() {
    if (settingsSaveTimer_)
        settingsSaveTimer_->stop();
    if (!settingsIni_)
        return;
    AppSettings s;
    s.outputFolder = state.OutputFolder;
    s.profile = state.CurrentProfile;
    s.category = state.CurrentCategory;
    s.finishAction = state.FinishAction;
    s.planeVideo = state.PlaneVideo;
    s.planeAudio = state.PlaneAudio;
    WriteChangedSettings(*settingsIni_, savedSettings_, s);
    savedSettings_ = s;
    RememberChoices(*choiceStore_, profile_.selectedProfile, profile_.choices);
}

void MainWindow::EndSession() {
    if (run_ && run_->Running())
        run_->Stop();
    if (startedUp_)
        SaveSettings();
}

void MainWindow::ChooseOutputFolder() {
    const QString chosen =
        folderDialog_->Choose(MessageText(Message::ChooseOutputCaption), state.OutputFolder);
    if (chosen.isEmpty())
        return;
    state.OutputFolder = chosen.endsWith('/') ? chosen : chosen + '/';
    outputEdit_->setText(QDir::toNativeSeparators(state.OutputFolder));
    ScheduleSettingsSave();
}

void MainWindow::OpenOutputFolder() {
    context_.desktop->OpenFolder(state.OutputFolder);
}

void MainWindow::ShowSettingsDialog() {
    settingsDialog_->ShowAction(state.FinishAction);
    if (settingsDialog_->exec() != QDialog::Accepted)
        return;
    state.FinishAction = settingsDialog_->SelectedAction();
    ScheduleSettingsSave();
    emit SizeEstimatesNeeded();
}

bool MainWindow::SettleOutputFolder() {
    if (outputEdit_->text().trimmed().isEmpty()) {
        context_.prompts->Information(this, QStringLiteral("Please enter an output folder first."));
        return false;
    }
    state.OutputFolder = OutputFolderOf(outputEdit_->text());
    // The box shows the folder that is really written to.
    outputEdit_->setText(QDir::toNativeSeparators(state.OutputFolder));
    ScheduleSettingsSave();
    return true;
}
