#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include "app/part_context.h"
#include "convert/run_control.h"

class DesktopActions;
class QSystemTrayIcon;
class WindowRunHost;

// The conversion run as the window shows it: the run over the list started, paused and
// stopped, its rows' statuses, written sizes and progress in the list and the bar, the time
// left in the status line and the batch's share in the window title, the word at its end
// (a desktop notice, or the notification-area icon) and the finish action.
class WindowRun : public QObject, private RunHost {
    Q_OBJECT
  public:
    // The end of a run is told through the desktop, which also opens the output folder or
    // shuts down as the finish action says.
    WindowRun(const PartContext& context, WindowRunHost& host, DesktopActions& desktop);
    // Makes the run control once the edition is known (start-up).
    void Prepare();

    void Start();
    void Stop();
    void PauseOrContinue();
    // Hides the window to the notification area (or minimises it where there is none).
    void RunInBackground();
    RunControl* Control() const { return run_; }
    // The run's status text, echoed in the hint line.
    const QString& StatusLine() const { return statusLine_; }

  private:
    // RunHost
    int RowCount() const override;
    bool RowChecked(int row) const override;
    bool RowSkipped(int row) const override;
    uint64_t RowKey(int row) const override;
    void SetRowState(uint64_t rowKey, const RowState& state) override;
    JobTemplate BuildJob(int row) override;
    void ShowProgress(int value, const QString& statusLine) override;
    void ConvertingChanged(bool converting) override;
    void PausedChanged(bool paused) override;
    void RunCompleted() override;
    void ShowInformation(const QString& text) override;
    bool HoldForSpace(const QString& text) override;
    qint64 RowSeconds(int row) const override;
    void SetWrittenSizeOfRow(uint64_t rowKey, qint64 bytes) override;
    void SetOutputOfRow(uint64_t rowKey, const QString& path) override;
    void ShowTimeLeft(int share, const QString& text) override;

    // Checked rows converted already: asks whether they are converted again. False when
    // nothing is left to convert.
    bool AskAboutConvertedRows();
    QSystemTrayIcon* TrayIcon();
    // A desktop notification of what the run came to.
    void TellRunEnd(const QString& text);

    QWidget& window_;
    WindowRunHost& host_;
    MainState& state_;
    JobList& jobs_;
    UserPrompts& prompts_;
    DesktopActions& desktop_;
    RunControl* run_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QString statusLine_;
    QString timeLeft_;
    QString spaceNote_;       // why the run holds, until it goes on
    bool paused_ = false;     // paused by the user: the status line says so
    QSet<uint64_t> leftOut_;  // converted rows this run leaves alone, as the user said
    int bar_ = 0;
    QString plainTitle_;  // the window title without the share, while a run shows it
};
