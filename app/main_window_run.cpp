// The conversion run as the main window shows it: starting, pausing and
// stopping, progress in the list and the bar, the word at the end of a run,
// the finish action and the notification-area icon.
#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/main_window.h"
#include "convert/run_control.h"
#include "desktop/desktop_actions.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"
#include "sources/job_list.h"

namespace {

const QString kTrayTip = QStringLiteral("Lumeno Software");

QString RunEndText(int finished, int failed) {
    return QStringLiteral("Conversion finished: %1 done, %2 failed.").arg(finished).arg(failed);
}

}  // namespace

void MainWindow::CreateRunControl() {
    run_ = new RunControl(this, Editions::IsDvdEdition(state.EditionName), this);
}

void MainWindow::StartConversion() {
    if (adding_ || !run_)
        return;
    if (state.Previewing) {
        context_.prompts->Warning(this, MessageText(Message::RefusedDuringPreview));
        return;
    }
    // One run at a time: a second start would fight over the current row.
    if (run_->Running()) {
        context_.prompts->Warning(this, MessageText(Message::RefusedDuringConversion));
        return;
    }
    if (RowCount() > 0 && !SettleOutputFolder())
        return;
    run_->Start();
}

void MainWindow::StopConversion() {
    if (run_)
        run_->Stop();
}

void MainWindow::PauseConversion() {
    if (run_)
        run_->PauseOrContinue();
}

QSystemTrayIcon* MainWindow::TrayIcon() {
    if (tray_)
        return tray_;
    tray_ = new QSystemTrayIcon(this);
    tray_->setIcon(windowIcon().isNull()
                       ? QIcon(state.ProgramFolder + "/images/video-converter.png")
                       : windowIcon());
    tray_->setToolTip(kTrayTip);
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason != QSystemTrayIcon::Trigger)
                    return;
                show();
                raise();
                tray_->hide();
            });
    return tray_;
}

void MainWindow::RunInBackground() {
    // Without a notification area there would be no way back to a hidden
    // window: minimise instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    TrayIcon()->show();
    hide();
}

void MainWindow::TellRunEnd() {
    const QString text = RunEndText(run_->FinishedRows(), run_->FailedRows());
    if (context_.desktop->Notify(windowTitle(), text))
        return;
    // No notification service answered: the notification-area icon says it.
    QSystemTrayIcon* tray = TrayIcon();
    if (!tray->isVisible()) {
        // Up for the message only, unless the window has gone to the
        // background meanwhile: then the icon is its way back.
        tray->show();
        QTimer::singleShot(DesktopActions::kNoticeMs, tray, [this] {
            if (isVisible())
                tray_->hide();
        });
    }
    tray->showMessage(windowTitle(), text, QSystemTrayIcon::Information, DesktopActions::kNoticeMs);
}

int MainWindow::RowCount() const {
    return jobs_->RowCount();
}

bool MainWindow::RowChecked(int row) const {
    return jobs_->IsChecked(row);
}

uint64_t MainWindow::RowKey(int row) const {
    const JobRow* record = jobs_->Record(row);
    return record ? record->Key : 0;
}

void MainWindow::SetStatusOfRow(uint64_t rowKey, const QString& text) {
    const int row = rowKey != 0 ? jobs_->RowOfKey(rowKey) : -1;
    if (row >= 0)
        jobs_->SetText(row, JobList::kStatus, text);
}

JobTemplate MainWindow::BuildJob(int row) {
    JobInputs in;
    in.profile = &profile_;
    in.dvdEdition = Editions::IsDvdEdition(state.EditionName);
    // The folder settled when the run started: every job of the run, its
    // free-name check and its encoder write to that one absolute folder.
    in.outputFolderText = state.OutputFolder;
    in.caption = jobs_->Text(row, JobList::kTitle);
    if (const JobRow* record = jobs_->Record(row)) {
        in.source = record->source;
        in.convertInfo = record->dvd;
        in.titleRef = record->titleRef;
    }
    // A row from a disc reads its range of the disc, whatever the edition.
    const bool discRow = !in.convertInfo.IfoPath.isEmpty();
    return discRow ? BuildDvdJob(in, state.EncoderPath, state.ProgramFolder)
                   : BuildFileJob(in, state.EncoderPath, state.ProgramFolder);
}

void MainWindow::ShowProgress(int value, const QString& statusLine) {
    LastStatusLine = statusLine;
    SetConvertBar(value);
}

void MainWindow::ConvertingChanged(bool converting) {
    state.Converting = converting;
    UpdateCommandStates();
}

void MainWindow::PausedChanged(bool paused) {
    if (QAction* pause = MenuAction(keys::kActionsMenu, keys::kPauseItem))
        pause->setText(paused ? QStringLiteral("Continue") : QStringLiteral("Pause"));
}

void MainWindow::RunCompleted() {
    TellRunEnd();
    // Shutting down ends the program without a close: keep the settings first.
    SaveSettings();
    switch (state.FinishAction) {
        case RunEndAction::OpenOutputFolder:
            context_.desktop->OpenFolder(state.OutputFolder);
            break;
        case RunEndAction::ShutDown:
            context_.desktop->ShutDown();
            break;
        case RunEndAction::Nothing:
            break;
    }
}

void MainWindow::ShowInformation(const QString& text) {
    context_.prompts->Information(this, text);
}
