/*
 * Decides which menu items and buttons are enabled from a fixed table that has one column per
 * program state. Each row is keyed by its control name, and the state of the list, the preview and
 * the conversion picks which column's value it gets.
 */
#include "command_states.h"

#include "keys/ui_keys.h"

namespace {

// Columns: no rows, rows but none selected, a row selected, previewing, converting.
struct Row {
    QLatin1StringView menu;  // empty for a button
    QLatin1StringView control;
    bool state[5];
};

constexpr Row kTable[] = {
    {keys::kFileMenu, keys::kAddDvdItem, {1, 1, 1, 0, 0}},
    {keys::kFileMenu, keys::kAddIfoFileItem, {1, 1, 1, 0, 0}},
    {keys::kFileMenu, keys::kPropertiesItem, {0, 0, 1, 0, 0}},
    {keys::kEditMenu, keys::kRemoveItem, {0, 0, 1, 0, 0}},
    {keys::kEditMenu, keys::kClearItem, {0, 1, 1, 0, 0}},
    {keys::kEditMenu, keys::kRenameItem, {0, 0, 1, 0, 0}},
    {keys::kEditMenu, keys::kSelectAllItem, {0, 1, 1, 0, 0}},
    {keys::kEditMenu, keys::kUnselectAllItem, {0, 1, 1, 0, 0}},
    {keys::kActionsMenu, keys::kConvertItem, {0, 1, 1, 0, 0}},
    {keys::kActionsMenu, keys::kPauseItem, {0, 0, 0, 0, 1}},
    {keys::kActionsMenu, keys::kStopItem, {0, 0, 0, 0, 1}},
    {{}, keys::kAddDvdButton, {1, 1, 1, 0, 0}},
    {{}, keys::kAddIfoButton, {1, 1, 1, 0, 0}},
    {{}, keys::kRemoveButton, {0, 0, 1, 0, 0}},
    {{}, keys::kClearButton, {0, 1, 1, 0, 0}},
    {{}, keys::kTitleChapterButton, {0, 1, 1, 0, 0}},
    {{}, keys::kSettingsButton, {0, 1, 1, 0, 0}},
    {{}, keys::kBackButton, {0, 0, 0, 1, 0}},
    {{}, keys::kPlayButton, {0, 0, 1, 0, 0}},
    {{}, keys::kForwardButton, {0, 0, 0, 1, 0}},
    {{}, keys::kStopPlayButton, {0, 0, 0, 1, 0}},
    {{}, keys::kCutButton, {0, 0, 1, 0, 0}},
    {{}, keys::kSnapshotButton, {0, 0, 0, 1, 0}},
    {{}, keys::kStartButton, {0, 1, 1, 0, 0}},
    {{}, keys::kStopConversionButton, {0, 0, 0, 0, 1}},
    {{}, keys::kPauseButton, {0, 0, 0, 0, 1}},
};

}  // namespace

QHash<QString, bool> ComputeCommandStates(const CommandStateInput& input) {
    // Example: rowCount 3 with no selection gives column 1; rowCount 0 gives column 0 whatever
    // rowSelected says.
    const int listColumn = input.rowCount == 0 ? 0 : (input.rowSelected ? 2 : 1);
    QHash<QString, bool> states;
    for (const Row& row : kTable) {
        bool enabled = row.state[listColumn];
        // Converting is tested after previewing, so when both flags are set the conversion column
        // wins. For example, kPlayButton with a row selected is 1, but it becomes 0 while
        // previewing.
        if (input.previewing)
            enabled = row.state[3];
        if (input.converting)
            enabled = row.state[4];
        // A button is keyed by its control name alone. A menu item is keyed as its menu, then '/',
        // then the item.
        const QString control = row.menu.isEmpty()
                                    ? QString(row.control)
                                    : QString(row.menu) + QLatin1Char('/') + row.control;
        states.insert(control, enabled);
    }
    return states;
}
