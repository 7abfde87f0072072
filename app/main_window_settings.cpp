// Settings of the main window: loading at start, saving at close, and the
// commands that change them.
#include <QDir>
#include <QLineEdit>

#include "app/desktop_actions.h"
#include "app/folder_dialog.h"
#include "app/ini_file.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/settings_dialog.h"
#include "app/user_prompts.h"
#include "convert/job_template.h"
#include "profiles/profile_table.h"

void MainWindow::LoadSettings() {
    const QString folder = SettingsFolder();
    choicesIni_ = std::make_unique<IniFile>(folder + '/' + ProfileChoicesFileName(EditionTitle()));
    settingsIni_ = std::make_unique<IniFile>(folder + '/' + MainSettingsFileName(EditionTitle()));

    const AppSettings s = ReadSettings(*settingsIni_, EditionDefaultProfile(state.EditionName));
    state.PlaneVideo = s.planeVideo;
    state.PlaneAudio = s.planeAudio;
    state.OutputFolder = s.outputFolder;
    outputEdit_->setText(QDir::toNativeSeparators(s.outputFolder));
    state.CurrentCategory = s.category;
    state.CurrentProfile = s.profile;
    state.FinishAction = s.finishAction;
    SelectProfile(state.CurrentProfile);
}

void MainWindow::SaveSettings() {
    if (!settingsIni_)
        return;
    AppSettings s;
    s.outputFolder = state.OutputFolder;
    s.profile = state.CurrentProfile;
    s.category = state.CurrentCategory;
    s.finishAction = state.FinishAction;
    s.planeVideo = state.PlaneVideo;
    s.planeAudio = state.PlaneAudio;
    WriteSettings(*settingsIni_, s);
}

void MainWindow::ChooseOutputFolder() {
    const QString chosen =
        folderDialog_->Choose(MessageText(Message::ChooseOutputCaption), state.OutputFolder);
    if (chosen.isEmpty())
        return;
    state.OutputFolder = chosen.endsWith('/') ? chosen : chosen + '/';
    outputEdit_->setText(QDir::toNativeSeparators(state.OutputFolder));
}

void MainWindow::OpenOutputFolder() {
    context_.desktop->OpenFolder(state.OutputFolder);
}

void MainWindow::ShowSettingsDialog() {
    settingsDialog_->ShowAction(state.FinishAction);
    if (settingsDialog_->exec() != QDialog::Accepted)
        return;
    state.FinishAction = settingsDialog_->SelectedAction();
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
    return true;
}
