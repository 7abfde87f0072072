// The conversion run as the main window shows it: starting, pausing and
// stopping, progress in the list and the bar, the word at the end of a run,
// the finish action and the notification-area icon.
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "app/main_state.h"
#include "app/row_status.h"
#include "app/window_run.h"
#include "app/window_run_host.h"
#include "convert/row_job.h"
#include "convert/run_control.h"
#include "desktop/desktop_actions.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "settings/settings.h"
#include "sources/clock.h"
#include "sources/job_list.h"

namespace {

const QString kTrayTip = QStringLiteral("Lumeno Software");

// What a run came to, for the status line and the end notice.
QString RunEndText(int finished, int failed, qint64 seconds) {
    return QStringLiteral("Done: %1 converted, %2 failed, in %3")
        .arg(finished)
        .arg(failed)
        .arg(FormatClock(seconds));
}

}  // namespace

WindowRun::WindowRun(const PartContext& context, WindowRunHost& host, DesktopActions& desktop)
    : QObject(&context.window),
      window_(context.window),
      host_(host),
      state_(context.state),
      jobs_(context.jobs),
      prompts_(context.prompts),
      desktop_(desktop) {}

void WindowRun::Prepare() {
    if (!run_)
        run_ = new RunControl(this, Editions::IsDvdEdition(state_.EditionName), this);
}

void WindowRun::Start() {
    if (host_.IsAdding() || !run_)
        return;
    if (state_.Previewing) {
        prompts_.Warning(&window_, host_.MessageText(Message::RefusedDuringPreview));
        return;
    }
    // One run at a time: a second start would fight over the current row.
    if (run_->Running()) {
        prompts_.Warning(&window_, host_.MessageText(Message::RefusedDuringConversion));
        return;
    }
    if (RowCount() > 0 && !host_.SettleOutputFolder())
        return;
    if (!AskAboutConvertedRows())
        return;
    run_->SetAtOnce(state_.AtOnce);
    run_->Start();
}

bool WindowRun::AskAboutConvertedRows() {
    // Rows finished in an earlier session are left alone, as every run leaves them.
    QList<uint64_t> converted;
    int checked = 0;
    for (int row = 0; row < jobs_.RowCount(); ++row) {
        JobRow* record = jobs_.Record(row);
        if (!record || !jobs_.IsChecked(row) || record->skipInRun)
            continue;
        ++checked;
        if (record->state.phase == RowState::Phase::Finished)
            converted << record->Key;
    }
    leftOut_.clear();
    if (converted.isEmpty())
        return true;
    const bool again = prompts_.Confirm(
        &window_, converted.size() == 1
                      ? QStringLiteral("1 row is already converted. Convert it again?")
                      : QStringLiteral("%1 rows are already converted. Convert them again?")
                            .arg(converted.size()));
    if (!again)
        leftOut_ = QSet<uint64_t>(converted.begin(), converted.end());
    // No, and nothing else checked: there is nothing to do, and nothing to say.
    return again || converted.size() < checked;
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
                       ? QIcon(state_.ProgramFolder + "/images/video-converter.png")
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

void WindowRun::TellRunEnd(const QString& text) {
    if (desktop_.Notify(window_.windowTitle(), text))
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
    return jobs_.RowCount();
}

bool WindowRun::RowChecked(int row) const {
    return jobs_.IsChecked(row);
}

bool WindowRun::RowSkipped(int row) const {
    const JobRow* record = jobs_.Record(row);
    return record && (record->skipInRun || leftOut_.contains(record->Key));
}

uint64_t WindowRun::RowKey(int row) const {
    const JobRow* record = jobs_.Record(row);
    return record ? record->Key : 0;
}

void WindowRun::SetRowState(uint64_t rowKey, const RowState& state) {
    const int row = rowKey != 0 ? jobs_.RowOfKey(rowKey) : -1;
    if (row >= 0)
        ShowRowState(jobs_, row, state);
}

JobTemplate WindowRun::BuildJob(int row) {
    return host_.BuildJob(row);
}

void WindowRun::SetOutputOfRow(uint64_t rowKey, const QString& path) {
    // Kept with the row: the journal says where a finished row's output went.
    const int row = rowKey != 0 ? jobs_.RowOfKey(rowKey) : -1;
    if (JobRow* record = jobs_.Record(row))
        record->outputFile = path;
}

void WindowRun::ShowProgress(int value, const QString& statusLine) {
    bar_ = value;
    statusLine_ = !spaceNote_.isEmpty() ? spaceNote_
                  : paused_             ? QStringLiteral("Paused")
                  : timeLeft_.isEmpty() ? statusLine
                                        : timeLeft_;
    host_.SetConvertBar(value);
}

void WindowRun::ConvertingChanged(bool converting) {
    state_.Converting = converting;
    host_.UpdateCommandStates();
}

void WindowRun::PausedChanged(bool paused) {
    if (!paused)
        spaceNote_.clear();
    // Held for space, the hint line says why instead.
    paused_ = paused && spaceNote_.isEmpty();
    host_.ShowPaused(paused);
    if (paused_) {
        // The time left stands still until the run goes on.
        statusLine_ = QStringLiteral("Paused");
        host_.SetConvertBar(bar_);
    }
}

void WindowRun::RunCompleted() {
    // The status line keeps what the run came to until the next one.
    statusLine_ = RunEndText(run_->FinishedRows(), run_->FailedRows(), run_->RunSeconds());
    host_.SetConvertBar(0);
    TellRunEnd(statusLine_);
    // Shutting down ends the program without a close: keep the settings first.
    host_.SaveSettings();
    switch (state_.FinishAction) {
        case RunEndAction::OpenOutputFolder:
            desktop_.OpenFolder(state_.OutputFolder);
            break;
        case RunEndAction::ShutDown:
            desktop_.ShutDown();
            break;
        case RunEndAction::Nothing:
            break;
    }
}

void WindowRun::ShowInformation(const QString& text) {
    prompts_.Information(&window_, text);
}

bool WindowRun::HoldForSpace(const QString& text) {
    // The hint line says so while the run holds; Continue looks again.
    spaceNote_ = text;
    statusLine_ = text;
    host_.ShowHintText(text);
    return true;
}

qint64 WindowRun::RowSeconds(int row) const {
    const JobRow* record = jobs_.Record(row);
    return record ? RowJobSeconds(*record) : 0;
}

void WindowRun::SetWrittenSizeOfRow(uint64_t rowKey, qint64 bytes) {
    const int row = jobs_.RowOfKey(rowKey);
    if (row >= 0)
        jobs_.SetText(row, JobList::kOutputSize,
                      QString::number(bytes / 1048576.0, 'f', 2) + QStringLiteral("MB"));
}

void WindowRun::ShowTimeLeft(int share, const QString& text) {
    if (paused_ && share >= 0)
        return;
    timeLeft_ = text;
    if (share < 0) {
        if (!plainTitle_.isEmpty())
            window_.setWindowTitle(plainTitle_);
        plainTitle_.clear();
        statusLine_.clear();
        host_.SetConvertBar(0);
        return;
    }
    if (plainTitle_.isEmpty())
        plainTitle_ = window_.windowTitle();
    window_.setWindowTitle(QStringLiteral("[%1%] ").arg(share / 100) + plainTitle_);
}
