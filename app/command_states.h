#pragma once

#include <QHash>
#include <QString>

// Which commands are available in each state of the program. The list
// state is applied first, then the preview state, then the run state; a
// later state overrides an earlier one.
struct CommandStateInput {
    int rowCount = 0;
    bool rowSelected = false;
    bool previewing = false;
    bool converting = false;
};

// Enabled state by control name: menu items by their name within their menu
// ("zm_popup_file/Add DVD"; the caption, or "Pause1" for the item whose
// caption alternates), buttons by name ("bt_start").
QHash<QString, bool> ComputeCommandStates(const CommandStateInput& input);
