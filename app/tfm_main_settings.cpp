// Settings of the main window: loading at start, saving at close, and the
// commands that change them.
#include <QDir>
#include <QLineEdit>

#include "app/desktop_actions.h"
#include "app/ini_file.h"
#include "app/settings.h"
#include "app/tfm_dir.h"
#include "app/tfm_main.h"
#include "app/tfm_set.h"
#include "profiles/profile_table.h"

void Tfm_main::LoadSettings() {
    const QString folder = SettingsFolder();
    // Both ini files are named after the edition title, so each edition keeps its own; until they
    // exist, SaveSettings does nothing.
    choicesIni_ = std::make_unique<IniFile>(folder + '/' + ProfileChoicesFileName(EditionTitle()));
    settingsIni_ = std::make_unique<IniFile>(folder + '/' + MainSettingsFileName(EditionTitle()));

    // The edition's default profile is handed to ReadSettings along with the file.
    const AppSettings s = ReadSettings(*settingsIni_, EditionDefaultProfile(state.EditionName));
    state.PlaneVideo = s.planeVideo;
    state.PlaneAudio = s.planeAudio;
    state.OutputFolder = s.outputFolder;
    ed_output_->setText(QDir::toNativeSeparators(s.outputFolder));
    state.CurrentCategory = s.category;
    state.CurrentProfile = s.profile;
    state.FinishAction = s.finishAction;
    // Applied after the state is filled, so the profile selection sees the loaded category.
    SelectProfile(state.CurrentProfile);
}

void Tfm_main::SaveSettings() {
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

void Tfm_main::ChooseOutputFolder() {
    const QString chosen = folderDialog_->Choose(GetMessageText(37), state.OutputFolder);
    if (chosen.isEmpty())
        return;
    // The stored folder always ends in '/', e.g. "/home/v" becomes "/home/v/"; a cancelled choice
    // leaves the old folder.
    state.OutputFolder = chosen.endsWith('/') ? chosen : chosen + '/';
    ed_output_->setText(QDir::toNativeSeparators(state.OutputFolder));
}

void Tfm_main::OpenOutputFolder() {
    context_.desktop->OpenFolder(state.OutputFolder);
}

void Tfm_main::ShowSettingsDialog() {
    settingsDialog_->ShowAction(state.FinishAction);
    if (settingsDialog_->exec() != QDialog::Accepted)
        return;
    state.FinishAction = settingsDialog_->SelectedAction();
    // Estimates are recomputed only when the dialog is accepted.
    emit SizeEstimatesNeeded();
}
