#pragma once

#include <QString>
#include <cstdint>

#include "preview/play_mark.h"

class PreviewLibrary;
class QWidget;

// What the preview needs from the window that shows the job list. The
// displays are the main window's ("play_time", "play_bar", "playpos") or,
// with cutter set, the cutter's ("cut_play_time", "cut_play_bar",
// "cutplaypos").
class PreviewHost {
  public:
    virtual ~PreviewHost() = default;

    // The library, or nullptr when it cannot be used (the host has said why).
    virtual PreviewLibrary* Library() = 0;

    virtual int RowCount() const = 0;
    virtual int SelectedListRow() const = 0;  // -1 when none
    virtual void SelectListRow(int row) = 0;
    virtual int LongestRow() const = 0;
    // What the library plays for a row: the whole title or chapter of a DVD
    // row as a vts:// address, or a file row's path.
    virtual QString PreviewAddress(int row) const = 0;
    // The row's length in seconds.
    virtual int32_t RowDuration(int row) const = 0;
    // False for a row known to hold no picture (a sound file).
    virtual bool RowHasPicture(int row) const = 0;
    // Shows on the row's status that the preview plays it or holds it (None: its own again).
    virtual void ShowPlayMark(int row, PlayMark mark) = 0;

    virtual bool Converting() const = 0;
    virtual void RefuseDuringConversion() = 0;
    // Previewing changed: the commands' enabled states follow.
    virtual void PreviewingChanged() = 0;

    virtual QWidget* MainPreviewPanel() = 0;
    virtual void SetPlayTime(bool cutter, const QString& text) = 0;
    virtual QString PlayTimeText(bool cutter) const = 0;
    // Moves the bar's slider and its progress picture (0..10000).
    virtual void SetPlayBar(bool cutter, int position) = 0;
    virtual void MovePlayProgress(bool cutter, int position) = 0;
    virtual int PlayBarPosition(bool cutter) const = 0;
    // Both play bars at once.
    virtual void SetPlayBarsEnabled(bool enabled) = 0;
    // Says on the hint line (the cutter's, with cutter set) why a preview ended unseen.
    virtual void ShowPreviewProblem(bool cutter, const QString& text) = 0;
};
