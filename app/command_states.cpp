#include "command_states.h"

namespace {

// Columns: no rows, rows but none selected, a row selected, previewing, converting.
struct Row {
    const char* control;
    bool state[5];
};

constexpr Row kTable[] = {
    {"zm_popup_file/Add DVD", {1, 1, 1, 0, 0}},
    {"zm_popup_file/Add IFO File", {1, 1, 1, 0, 0}},
    {"zm_popup_file/Properties", {0, 0, 1, 0, 0}},
    {"zm_pop_edit/Remove", {0, 0, 1, 0, 0}},
    {"zm_pop_edit/Clear", {0, 1, 1, 0, 0}},
    {"zm_pop_edit/Rename", {0, 0, 1, 0, 0}},
    {"zm_pop_edit/Select All", {0, 1, 1, 0, 0}},
    {"zm_pop_edit/Unselect All", {0, 1, 1, 0, 0}},
    {"zm_pop_actions/Convert", {0, 1, 1, 0, 0}},
    {"zm_pop_actions/Pause1", {0, 0, 0, 0, 1}},
    {"zm_pop_actions/Stop", {0, 0, 0, 0, 1}},
    {"bt_dvdopen", {1, 1, 1, 0, 0}},
    {"bt_ifo", {1, 1, 1, 0, 0}},
    {"bt_remove", {0, 0, 1, 0, 0}},
    {"bt_clear", {0, 1, 1, 0, 0}},
    {"bt_chapte", {0, 1, 1, 0, 0}},
    {"bt_set", {0, 1, 1, 0, 0}},
    {"bt_back", {0, 0, 0, 1, 0}},
    {"bt_play", {0, 0, 1, 0, 0}},
    {"bt_next", {0, 0, 0, 1, 0}},
    {"bt_playstop", {0, 0, 0, 1, 0}},
    {"bt_cut", {0, 0, 1, 0, 0}},
    {"bt_images", {0, 0, 0, 1, 0}},
    {"bt_start", {0, 1, 1, 0, 0}},
    {"Bt_Convertstop", {0, 0, 0, 0, 1}},
    {"bt_pause", {0, 0, 0, 0, 1}},
};

}  // namespace

QHash<QString, bool> ComputeCommandStates(const CommandStateInput& input) {
    const int listColumn = input.rowCount == 0 ? 0 : (input.rowSelected ? 2 : 1);
    QHash<QString, bool> states;
    for (const Row& row : kTable) {
        bool enabled = row.state[listColumn];
        if (input.previewing)
            enabled = row.state[3];
        if (input.converting)
            enabled = row.state[4];
        states.insert(QLatin1String(row.control), enabled);
    }
    return states;
}
