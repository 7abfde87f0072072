/*
 * Turns the layout ini file into a LayoutPlan. The plan holds a placement for each row of kButtons
 * in table order, then one for each combo box, the output-folder edit, the preview panel and the
 * job list, plus a few lone offsets. Each value absent from the file takes kDefault, except the
 * edit's height.
 */
#include "skin/layout_file.h"

#include "keys/ui_keys.h"
#include "settings/ini_file.h"

namespace {

// Fallback for every position, size and offset the file leaves out.
constexpr int kDefault = 6;

// Which key shows or hides an image button, and its default.
struct ButtonVisibility {
    QLatin1StringView name;
    QLatin1StringView visibilityKey;  // empty: no key
    bool visibleByDefault;
    bool alwaysShown;  // made visible whatever the file says
};

// Rows with an empty visibility key leave visible unset, so the plan leaves that button's
// visibility alone, unless alwaysShown forces it on.
constexpr ButtonVisibility kButtons[] = {
    {keys::kAddDvdButton, {}, true, false},
    {keys::kAddIfoButton, {}, true, false},
    {keys::kRemoveButton, keys::kVisibleKey, true, false},
    {keys::kClearButton, keys::kVisibleKey, true, false},
    {keys::kTitleChapterButton, {}, true, true},
    {keys::kSettingsButton, keys::kVisibleKey, false, false},
    {keys::kBackButton, keys::kShownKey, false, false},
    {keys::kPlayButton, keys::kShownKey, true, false},
    {keys::kForwardButton, keys::kVisibleKey, true, false},
    {keys::kStopPlayButton, keys::kShownKey, true, false},
    {keys::kCutButton, keys::kShownKey, true, false},
    {keys::kSnapshotButton, keys::kVisibleKey, true, false},
    {keys::kStartButton, keys::kShownKey, true, false},
    {keys::kPauseButton, keys::kVisibleKey, true, false},
    {keys::kStopConversionButton, keys::kShownKey, true, false},
    {keys::kAboutUsButton, keys::kVisibleKey, true, false},
};

// Left, top and width always fall back to kDefault; only the height's key and default vary, for
// the edit and the job list.
QRect ReadRect(const IniFile& ini, const QString& s, QLatin1StringView heightKey = keys::kHeightKey,
               int heightDefault = kDefault) {
    return QRect(ini.ReadInteger(s, keys::kLeftKey, kDefault),
                 ini.ReadInteger(s, keys::kTopKey, kDefault),
                 ini.ReadInteger(s, keys::kWidthKey, kDefault),
                 ini.ReadInteger(s, heightKey, heightDefault));
}

}  // namespace

LayoutPlan ReadLayoutPlan(const IniFile& ini) {
    LayoutPlan plan;
    for (const ButtonVisibility& row : kButtons) {
        ControlPlacement p;
        p.name = row.name;
        // The settings button gets no rect and loads no bitmaps, yet its visibility is still read
        // from its section.
        const bool placed = p.name != keys::kSettingsButton;  // keeps its designed place
        if (placed)
            p.rect = ReadRect(ini, p.name);
        p.loadsBitmaps = placed;
        if (row.alwaysShown)
            p.visible = true;
        else if (!row.visibilityKey.isEmpty())
            p.visible = ini.ReadBool(p.name, row.visibilityKey, row.visibleByDefault);
        plan.controls.append(p);
    }
    for (QLatin1StringView combo : keys::kComboBoxes) {
        ControlPlacement p;
        p.name = combo;
        p.rect = ReadRect(ini, p.name);
        // The full rect is read, but setsHeight false marks that only left, top and width are to
        // be used.
        p.setsHeight = false;
        plan.controls.append(p);
    }
    plan.flyoutOffset =
        ini.ReadInteger(keys::kFlyoutOffsetSection, keys::kFlyoutOffsetKey, kDefault);

    // When the file omits it, the edit's height falls back to 15 instead of kDefault.
    ControlPlacement edit{keys::kOutputFolderEdit,
                          ReadRect(ini, keys::kOutputFolderEdit, keys::kHeightKey, 15)};
    plan.controls.append(edit);

    // Only left and top are read for these two rects; their width and height stay zero.
    plan.panel1 = QRect(ini.ReadInteger(keys::kSparePanel, keys::kLeftKey, kDefault),
                        ini.ReadInteger(keys::kSparePanel, keys::kTopKey, kDefault), 0, 0);
    plan.chooser = QRect(ini.ReadInteger(keys::kChooserColumn, keys::kLeftKey, kDefault),
                         ini.ReadInteger(keys::kChooserColumn, keys::kTopKey, kDefault), 0, 0);
    plan.panelLeft = ini.ReadInteger(keys::kChooserColumn, keys::kPanelLeftKey, kDefault);
    plan.panelTop = ini.ReadInteger(keys::kPanelTopSection, keys::kPanelTopKey, kDefault);

    plan.controls.append(ControlPlacement{keys::kPreviewPanel, ReadRect(ini, keys::kPreviewPanel)});
    // The list's key is spelt "height"; lookups ignore case anyway.
    plan.controls.append(ControlPlacement{
        keys::kJobListControl, ReadRect(ini, keys::kJobListControl, keys::kJobListHeightKey)});
    return plan;
}
