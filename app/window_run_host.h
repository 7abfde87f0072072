#pragma once

#include <QString>

#include "app/message_ids.h"
#include "convert/job_template.h"

// What the run, as the window shows it, asks of the window.
class WindowRunHost {
  public:
    virtual ~WindowRunHost() = default;

    // Sources are being added: a start waits for the end.
    virtual bool IsAdding() const = 0;
    virtual QString MessageText(Message message) = 0;
    // Takes the output folder box's text as the run's folder; false (and said so) when
    // the box is empty.
    virtual bool SettleOutputFolder() = 0;
    // The encoder invocation of a row.
    virtual JobTemplate BuildJob(int row) = 0;
    // The conversion bar (0..10000), with the run's status line under it.
    virtual void SetConvertBar(int value) = 0;
    virtual void UpdateCommandStates() = 0;
    // The pause command reads Continue while the run is paused.
    virtual void ShowPaused(bool paused) = 0;
    // Keeps the settings now (the finish action may end the program).
    virtual void SaveSettings() = 0;
    virtual void ShowHintText(const QString& text) = 0;
};
