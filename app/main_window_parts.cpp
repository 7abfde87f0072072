// The window as its owned parts see it: the calls of their hosts that are not commands of
// the window too.
#include <QAction>

#include "app/dvd_rows.h"
#include "app/main_window.h"
#include "app/window_journal.h"
#include "desktop/folder_dialog.h"
#include "keys/ui_keys.h"
#include "skin/image_button.h"

QString MainWindow::ChooseFolder(const QString& caption, const QString& start) {
    return folderDialog_->Choose(caption, start);
}

void MainWindow::ListDiscFolder(const QString& folder) {
    dvd_->ListDvdFolder(folder);
}

void MainWindow::ListIfoFiles(const QStringList& files) {
    dvd_->ListIfoFiles(files);
}

void MainWindow::AdoptRestoredDiscRows() {
    dvd_->AdoptRestoredRows();
}

QList<QComboBox*> MainWindow::StreamChoiceBoxes() const {
    return {Combo(keys::kAudioStreamCombo), Combo(keys::kSubtitleCombo)};
}

void MainWindow::ShowRestingHint() {
    ShowHint(Message::RestingHint);
}

void MainWindow::ShowPaused(bool paused) {
    if (QAction* pause = MenuAction(keys::kActionsMenu, keys::kPauseItem))
        pause->setText(paused ? QStringLiteral("Continue") : QStringLiteral("Pause"));
    // The button says what pressing it does now.
    if (ImageButton* button = Button(keys::kPauseButton)) {
        LoadButtonImages(button,
                         paused ? QString(keys::kContinueFace) : QString(keys::kPauseButton));
        button->update();
    }
}

void MainWindow::ShowPlayProgress(bool cutter, int position) {
    if (cutter)
        SetCutProgress(position);
    else
        SetPlayProgress(position);
}

void MainWindow::CutsChanged() {
    UpdateSizeEstimates();
    journal_->ListChanged();
}
