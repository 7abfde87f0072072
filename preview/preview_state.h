#pragma once

// The preview's flags, shared with the rest of the main window's state and
// touched only on the window thread.
struct PreviewState {
    bool Previewing = false;  // a preview plays, in the main window or the cutter
    bool PreviewPaused = false;
    bool BarDragging = false;  // the mouse button is down on a play bar
    bool CutterOpen = false;   // the displays to update are the cutter's
    int SelectedRow = 0;       // the row last clicked: the row previewed
};
