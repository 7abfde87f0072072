#pragma once

#include <QString>

#include "preview/play_mark.h"
#include "sources/row_state.h"

class JobList;

// The Status column's words for a state: the only place they are made. A waiting disc row
// is "Ready", a waiting file row "Status".
QString RowStatusText(const RowState& state, bool disc);

// Keeps the state with the row and shows it: its words, and why it failed as the cell's tip.
void ShowRowState(JobList& jobs, int row, const RowState& state);

// "Play" or "Pause" over a row's status while the preview plays it; None shows the state again.
void ShowPlayMark(JobList& jobs, int row, PlayMark mark);
