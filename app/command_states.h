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

// Enabled state by control name: menu items by caption with their menu
// ("zm_popup_file/Add DVD"), buttons by name ("bt_start").
QHash<QString, bool> ComputeCommandStates(const CommandStateInput& input);
