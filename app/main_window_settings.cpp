// Settings of the main window: loading at start, saving soon after every
// change and when the program ends, and the commands that change them.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "app/window_journal.h"
#include "app/window_run.h"
#include "convert/job_template.h"
#include "desktop/desktop_actions.h"
#include "desktop/folder_dialog.h"
#include "desktop/user_prompts.h"
#include "profiles/choice_memory.h"
#include "profiles/profile_table.h"
#include "settings/settings.h"
#include "settings/settings_keeper.h"

void MainWindow::LoadSettings() {
    const AppSettings s = settings_->Load(EditionTitle(), EditionDefaultProfile(state.EditionName));
    state.PlaneVideo = s.planeVideo;
    state.PlaneAudio = s.planeAudio;
    state.OutputFolder = s.outputFolder;
    ui_.outputEdit->setText(QDir::toNativeSeparators(s.outputFolder));
    state.CurrentCategory = s.category;
    state.CurrentProfile = s.profile;
    state.FinishAction = s.finishAction;
    state.AtOnce = s.atOnce;
    state.KeepHdr = s.keepHdr;
    SelectProfile(state.CurrentProfile);

    connect(settings_, &SettingsKeeper::SaveFailing, this, [this](const QString& reason) {
        ShowHintText(QStringLiteral("Settings could not be saved: ") + reason);
    });
    // A folder typed into the box counts as chosen once the typing ends (Tab, Enter, a
    // click elsewhere), as the folder chooser's OK does: a crash later keeps it.
    connect(ui_.outputEdit, &QLineEdit::editingFinished, this, [this] {
        if (ui_.outputEdit->text().trimmed().isEmpty())
            return;
        const QString folder = OutputFolderOf(ui_.outputEdit->text());
        if (folder == state.OutputFolder)
            return;
        state.OutputFolder = folder;
        ScheduleSettingsSave();
    });
}

void MainWindow::ScheduleSettingsSave() {
    settings_->SaveSoon();
}

void MainWindow::SaveSettings() {
    if (!settings_->Loaded())
        return;
    AppSettings s;
    s.outputFolder = state.OutputFolder;
    s.profile = state.CurrentProfile;
    s.category = state.CurrentCategory;
    s.finishAction = state.FinishAction;
    s.atOnce = state.AtOnce;
    s.keepHdr = state.KeepHdr;
    s.planeVideo = state.PlaneVideo;
    s.planeAudio = state.PlaneAudio;
    settings_->Save(s, [this](ChoiceStore& store) {
        RememberChoices(store, profile_.selectedProfile, profile_.choices);
    });
}

void MainWindow::EndSession() {
    if (Run() && Run()->Running())
        run_->Stop();
    if (startedUp_)
        SaveSettings();
    // The list is kept for the next start: ending the session is not closing the window.
    journal_->Flush();
}

void MainWindow::ChooseOutputFolder() {
    const QString chosen =
        folderDialog_->Choose(MessageText(Message::ChooseOutputCaption), state.OutputFolder);
    if (chosen.isEmpty())
        return;
    state.OutputFolder = chosen.endsWith('/') ? chosen : chosen + '/';
    ui_.outputEdit->setText(QDir::toNativeSeparators(state.OutputFolder));
    ScheduleSettingsSave();
}

void MainWindow::OpenOutputFolder() {
    Desktop().OpenFolder(state.OutputFolder);
}

void MainWindow::ShowSettingsDialog() {
    settingsDialog_->ShowAction(state.FinishAction);
    settingsDialog_->ShowAtOnce(state.AtOnce);
    settingsDialog_->ShowKeepHdr(state.KeepHdr);
    if (settingsDialog_->exec() != QDialog::Accepted)
        return;
    state.FinishAction = settingsDialog_->SelectedAction();
    state.AtOnce = settingsDialog_->SelectedAtOnce();
    state.KeepHdr = settingsDialog_->SelectedKeepHdr();
    ScheduleSettingsSave();
    emit SizeEstimatesNeeded();
}

bool MainWindow::SettleOutputFolder() {
    if (ui_.outputEdit->text().trimmed().isEmpty()) {
        Prompts().Information(this, QStringLiteral("Please enter an output folder first."));
        return false;
    }
    const QString folder = OutputFolderOf(ui_.outputEdit->text());
    // A file where the folder, or one of the folders it is in, would be: no job could
    // write there, and each would fail for the same reason.
    for (QFileInfo up(QDir::cleanPath(folder)); !up.isRoot(); up = QFileInfo(up.absolutePath())) {
        if (!up.exists())
            continue;
        if (!up.isDir()) {
            Prompts().Information(
                this, QStringLiteral("The output folder %1 cannot be made: %2 is a file.")
                          .arg(QDir::toNativeSeparators(folder),
                               QDir::toNativeSeparators(up.absoluteFilePath())));
            return false;
        }
        break;
    }
    state.OutputFolder = folder;
    // The box shows the folder that is really written to.
    ui_.outputEdit->setText(QDir::toNativeSeparators(state.OutputFolder));
    ScheduleSettingsSave();
    return true;
}
