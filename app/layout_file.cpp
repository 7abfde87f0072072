/*
 * Reads a layout INI file into a LayoutPlan, which holds control placements (rectangle,
 * visibility, whether bitmaps load, whether height is set) and a few panel positions and offsets.
 * Fixed tables of image buttons and combo boxes are walked in order, and each control is read from
 * the section named after it. Placements are appended in this order: buttons, combos, ed_output,
 * pl_play, then lv. Any key missing from the file falls back to a default.
 */
#include "layout_file.h"

#include "app/ini_file.h"

namespace {

// Fallback for every absent integer key; ed_output's height is the only one with a different
// default (15).
constexpr int kDefault = 6;

// Which key shows or hides an image button, and its default.
struct ButtonRow {
    const char* name;
    const char* visibilityKey;  // nullptr: no key
    bool visibleByDefault;
    bool alwaysShown;  // made visible whatever the file says
};

// Rows are appended in this order. A row with no key that is not alwaysShown leaves p.visible at
// the ControlPlacement default.
constexpr ButtonRow kButtons[] = {
    {"bt_dvdopen", nullptr, true, false},    {"bt_ifo", nullptr, true, false},
    {"bt_remove", "Visible", true, false},   {"bt_clear", "Visible", true, false},
    {"bt_chapte", nullptr, true, true},      {"bt_set", "Visible", false, false},
    {"bt_back", "True", false, false},       {"bt_play", "True", true, false},
    {"bt_next", "Visible", true, false},     {"bt_playstop", "True", true, false},
    {"bt_cut", "True", true, false},         {"bt_images", "Visible", true, false},
    {"bt_start", "True", true, false},       {"bt_pause", "Visible", true, false},
    {"Bt_Convertstop", "True", true, false}, {"bt_web", "Visible", true, false},
};

constexpr const char* kCombos[] = {"cb_audio",        "cb_subtitle",     "cb_size",
                                   "cb_videobitrate", "cb_audiobitrate", "cb_channel"};

// Reads Left, Top, Width and the given height key from section s. For example, a section holding
// only Left=10 yields QRect(10, 6, 6, 6).
QRect ReadRect(const IniFile& ini, const QString& s, const char* heightKey = "Height",
               int heightDefault = kDefault) {
    return QRect(ini.ReadInteger(s, "Left", kDefault), ini.ReadInteger(s, "Top", kDefault),
                 ini.ReadInteger(s, "Width", kDefault),
                 ini.ReadInteger(s, heightKey, heightDefault));
}

}  // namespace

LayoutPlan ReadLayoutPlan(const IniFile& ini) {
    LayoutPlan plan;
    for (const ButtonRow& row : kButtons) {
        ControlPlacement p;
        p.name = row.name;
        // bt_set takes neither a rectangle nor bitmaps from the file, but its Visible key, default
        // false, is still read below.
        const bool placed = p.name != QLatin1String("bt_set");  // keeps its designed place
        if (placed)
            p.rect = ReadRect(ini, p.name);
        p.loadsBitmaps = placed;
        // alwaysShown wins over any visibility key; only bt_chapte has it.
        if (row.alwaysShown)
            p.visible = true;
        else if (row.visibilityKey)
            p.visible = ini.ReadBool(p.name, row.visibilityKey, row.visibleByDefault);
        plan.controls.append(p);
    }
    for (const char* combo : kCombos) {
        ControlPlacement p;
        p.name = combo;
        p.rect = ReadRect(ini, p.name);
        // Combo boxes still get the file's Height in their rect, but they are marked as not
        // setting height.
        p.setsHeight = false;
        plan.controls.append(p);
    }
    plan.flyoutOffset = ini.ReadInteger("Leftmoveint", "Leftmoveint", kDefault);

    ControlPlacement edit{"ed_output", ReadRect(ini, "ed_output", "Height", 15)};
    plan.controls.append(edit);

    // Panel1 and pl_main give only a position, so width and height stay 0.
    plan.panel1 = QRect(ini.ReadInteger("Panel1", "Left", kDefault),
                        ini.ReadInteger("Panel1", "Top", kDefault), 0, 0);
    plan.chooser = QRect(ini.ReadInteger("pl_main", "Left", kDefault),
                         ini.ReadInteger("pl_main", "Top", kDefault), 0, 0);
    plan.panelLeft = ini.ReadInteger("pl_main", "plleft", kDefault);
    plan.panelTop = ini.ReadInteger("pltop", "pltop", kDefault);

    plan.controls.append(ControlPlacement{"pl_play", ReadRect(ini, "pl_play")});
    // The list's key is spelt "height"; lookups ignore case anyway.
    plan.controls.append(ControlPlacement{"lv", ReadRect(ini, "lv", "height")});
    return plan;
}
