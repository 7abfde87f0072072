#pragma once

#include <QWidget>

#include "preview/preview_state.h"

class CutterHost;
struct JobRow;
class JobList;
class PreviewPlayer;
class QFrame;
class QTreeWidget;

// The cutter: plays a DVD title and marks where its conversion starts and
// ends. The marks go into the row's record: seconds from the time display,
// sectors from the picture on screen. Opens over the main window and keeps
// it from input while shown.
class CutterWindow : public QWidget {
    Q_OBJECT
  public:
    CutterWindow(CutterHost* host, PreviewPlayer* player, JobList* jobs, PreviewState& state,
                 QWidget* mainWindow);

    // Lists every row with its marks, selects the longest title and shows
    // the window.
    void Open();
    // Plays the selected row in the cutter's panel; returns when it has
    // played or was stopped.
    void Play();
    void SetCutBegin();
    void SetCutEnd();
    void Back();
    void Forward();
    // Stops the preview and closes.
    void CloseCutter();

    QTreeWidget* List() const { return list_; }
    QFrame* Panel() const { return panel_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void OnRowClicked();
    // The row a mark goes to, or -1 (with a hint saying why) when none may be set now.
    int MarkableRow();
    // Marks the start (or the end) of the selected row's cut at the picture on screen.
    void SetMark(bool begin);
    void ShowHint(const QString& text);
    void ShowCutLength(const JobRow& record);

    CutterHost* host_;
    PreviewPlayer* player_;
    JobList* jobs_;
    PreviewState& state_;
    QWidget* mainWindow_;
    QTreeWidget* list_;
    QFrame* panel_;
};
