// The conversion run as the main window shows it: starting, pausing and
// stopping, progress in the list and the bar, the word at the end of a run,
// the finish action and the notification-area icon.
#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/main_window.h"
#include "app/window_run.h"
#include "convert/row_job.h"
#include "convert/run_control.h"
#include "desktop/desktop_actions.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "keys/ui_keys.h"
#include "settings/settings.h"
#include "sources/job_list.h"

namespace {

const QString kTrayTip = QStringLiteral("Lumeno Software");

QString RunEndText(int finished, int failed) {
    return QStringLiteral("Conversion finished: %1 done, %2 failed.").arg(finished).arg(failed);
}

}  // namespace

WindowRun::WindowRun(MainWindow& window) : QObject(&window), window_(window) {}

void WindowRun::Prepare() {
    if (!run_)
        run_ = new RunControl(this, Editions::IsDvdEdition(window_.state.EditionName), this);
}

void WindowRun::Start() {
    if (window_.IsAdding() || !run_)
        return;
    if (window_.state.Previewing) {
        window_.Prompts().Warning(&window_, window_.MessageText(Message::RefusedDuringPreview));
        return;
    }
    // One run at a time: a second start would fight over the current row.
    if (run_->Running()) {
        window_.Prompts().Warning(&window_, window_.MessageText(Message::RefusedDuringConversion));
        return;
    }
    if (RowCount() > 0 && !window_.SettleOutputFolder())
        return;
    run_->SetAtOnce(window_.state.AtOnce);
    run_->Start();
}

void WindowRun::Stop() {
    if (run_)
        run_->Stop();
}

void WindowRun::PauseOrContinue() {
    if (run_)
        run_->PauseOrContinue();
}

QSystemTrayIcon* WindowRun::TrayIcon() {
    if (tray_)
        return tray_;
    tray_ = new QSystemTrayIcon(&window_);
    tray_->setIcon(window_.windowIcon().isNull()
                       ? QIcon(window_.state.ProgramFolder + "/images/video-converter.png")
                       : window_.windowIcon());
    tray_->setToolTip(kTrayTip);
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason != QSystemTrayIcon::Trigger)
                    return;
                window_.show();
                window_.raise();
                tray_->hide();
            });
    return tray_;
}

void WindowRun::RunInBackground() {
    // Without a notification area there would be no way back to a hidden
    // window: minimise instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        window_.showMinimized();
        return;
    }
    TrayIcon()->show();
    window_.hide();
}

void WindowRun::TellRunEnd() {
    const QString text = RunEndText(run_->FinishedRows(), run_->FailedRows());
    if (window_.Desktop().Notify(window_.windowTitle(), text))
        return;
    // No notification service answered: the notification-area icon says it.
    QSystemTrayIcon* tray = TrayIcon();
    if (!tray->isVisible()) {
        // Up for the message only, unless the window has gone to the
        // background meanwhile: then the icon is its way back.
        tray->show();
        QTimer::singleShot(DesktopActions::kNoticeMs, tray, [this] {
            if (window_.isVisible())
                tray_->hide();
        });
    }
    tray->showMessage(window_.windowTitle(), text, QSystemTrayIcon::Information,
                      DesktopActions::kNoticeMs);
}

int WindowRun::RowCount() const {
    return window_.Jobs().RowCount();
}

bool WindowRun::RowChecked(int row) const {
    return window_.Jobs().IsChecked(row);
}

bool WindowRun::RowSkipped(int row) const {
    const JobRow* record = window_.Jobs().Record(row);
    return record && record->skipInRun;
}

uint64_t WindowRun::RowKey(int row) const {
    const JobRow* record = window_.Jobs().Record(row);
    return record ? record->Key : 0;
}

void WindowRun::SetStatusOfRow(uint64_t rowKey, const QString& text) {
    const int row = rowKey != 0 ? window_.Jobs().RowOfKey(rowKey) : -1;
    if (row >= 0)
        window_.Jobs().SetText(row, JobList::kStatus, text);
}

JobTemplate WindowRun::BuildJob(int row) {
    return window_.BuildJob(row);
}

void WindowRun::SetOutputOfRow(uint64_t rowKey, const QString& path) {
    // Kept with the row: the journal says where a finished row's output went.
    const int row = rowKey != 0 ? window_.Jobs().RowOfKey(rowKey) : -1;
    if (JobRow* record = window_.Jobs().Record(row))
        record->outputFile = path;
}

void WindowRun::ShowProgress(int value, const QString& statusLine) {
    statusLine_ = !spaceNote_.isEmpty() ? spaceNote_ : timeLeft_.isEmpty() ? statusLine : timeLeft_;
    window_.SetConvertBar(value);
}

void WindowRun::ConvertingChanged(bool converting) {
    window_.state.Converting = converting;
    window_.UpdateCommandStates();
}

void WindowRun::PausedChanged(bool paused) {
    if (!paused)
        spaceNote_.clear();
    if (QAction* pause = window_.MenuAction(keys::kActionsMenu, keys::kPauseItem))
        pause->setText(paused ? QStringLiteral("Continue") : QStringLiteral("Pause"));
}

void WindowRun::RunCompleted() {
    TellRunEnd();
    // Shutting down ends the program without a close: keep the settings first.
    window_.SaveSettings();
    switch (window_.state.FinishAction) {
        case RunEndAction::OpenOutputFolder:
            window_.Desktop().OpenFolder(window_.state.OutputFolder);
            break;
        case RunEndAction::ShutDown:
            window_.Desktop().ShutDown();
            break;
        case RunEndAction::Nothing:
            break;
    }
}

void WindowRun::ShowInformation(const QString& text) {
    window_.Prompts().Information(&window_, text);
}

bool WindowRun::HoldForSpace(const QString& text) {
    // The hint line says so while the run holds; Continue looks again.
    spaceNote_ = text;
    statusLine_ = text;
    window_.ShowHintText(text);
    return true;
}

qint64 WindowRun::RowSeconds(int row) const {
    const JobRow* record = window_.Jobs().Record(row);
    return record ? RowJobSeconds(*record) : 0;
}

void WindowRun::SetWrittenSizeOfRow(uint64_t rowKey, qint64 bytes) {
    const int row = window_.Jobs().RowOfKey(rowKey);
    if (row >= 0)
        window_.Jobs().SetText(row, JobList::kOutputSize,
                               QString::number(bytes / 1048576.0, 'f', 2) + QStringLiteral("MB"));
}

void WindowRun::ShowTimeLeft(int share, const QString& text) {
    timeLeft_ = text;
    if (share < 0) {
        if (!plainTitle_.isEmpty())
            window_.setWindowTitle(plainTitle_);
        plainTitle_.clear();
        statusLine_.clear();
        window_.SetConvertBar(0);
        return;
    }
    if (plainTitle_.isEmpty())
        plainTitle_ = window_.windowTitle();
    window_.setWindowTitle(QStringLiteral("[%1%] ").arg(share / 100) + plainTitle_);
}
