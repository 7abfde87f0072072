/*
 * Checks two things: how a skin layout file becomes a placement plan, and which commands each
 * state of the list enables. The layout tests write a scrap Skin.ini, read it back through IniFile
 * and ReadLayoutPlan, and look controls up by name, so each test states only the keys that matter
 * and relies on the defaults for the rest. The command tests feed ComputeCommandStates the list's
 * row count, selection, preview and run flags. They compare the sorted names it enables against
 * fixed lists and counts.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/command_states.h"
#include "settings/ini_file.h"
#include "skin/layout_file.h"

namespace {

// The ini text is written and closed before IniFile opens the path. ReadLayoutPlan reads it before
// the function returns, and QTemporaryDir removes the folder only on return, so the plan never
// depends on the file outliving the call.
LayoutPlan PlanOf(const QByteArray& text) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Skin.ini");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    return ReadLayoutPlan(IniFile(path));
}

const ControlPlacement& Find(const LayoutPlan& plan, const QString& name) {
    for (const ControlPlacement& p : plan.controls)
        if (p.name == name)
            return p;
    // A missing name marks the test failed but still returns a default placement, so the caller's
    // checks keep running instead of dereferencing nothing.
    static ControlPlacement none;
    ADD_FAILURE() << "no placement for " << name.toStdString();
    return none;
}

}  // namespace

TEST(LayoutFile, OnlyTheSettingsButtonShownLeavesEverythingAtTheDefaults) {
    // Listing only bt_set proves the other controls fall back on their own. A control with a key
    // in the file keeps its designed place (no rect), and the unlisted ones get QRect(6, 6, 6, 6)
    // with their bitmaps loaded.
    const LayoutPlan plan = PlanOf("[bt_set]\nVisible=1\n");
    const ControlPlacement& set = Find(plan, "bt_set");
    EXPECT_FALSE(set.rect.has_value());  // keeps its designed place
    EXPECT_FALSE(set.loadsBitmaps);
    EXPECT_EQ(set.visible, std::optional<bool>(true));
    for (const char* name : {"bt_dvdopen", "bt_play", "bt_web", "Bt_Convertstop"}) {
        const ControlPlacement& p = Find(plan, name);
        ASSERT_TRUE(p.rect.has_value()) << name;
        EXPECT_EQ(*p.rect, QRect(6, 6, 6, 6)) << name;
        EXPECT_TRUE(p.loadsBitmaps) << name;
    }
    // Defaults of the visibility keys: bt_back hidden, the others shown.
    EXPECT_EQ(Find(plan, "bt_back").visible, std::optional<bool>(false));
    EXPECT_EQ(Find(plan, "bt_next").visible, std::optional<bool>(true));
    // bt_dvdopen has no visibility key at all, so its visibility stays unset rather than
    // defaulting either way.
    EXPECT_FALSE(Find(plan, "bt_dvdopen").visible.has_value());
    EXPECT_EQ(Find(plan, "bt_chapte").visible, std::optional<bool>(true));
    EXPECT_EQ(Find(plan, "ed_output").rect->height(), 15);
    EXPECT_EQ(plan.flyoutOffset, 6);
}

TEST(LayoutFile, TrueAndVisibleKeysAreNotInterchangeable) {
    // bt_play and bt_next read True, while bt_cut and bt_chapte read Visible. A 0 under the other
    // spelling is ignored: bt_cut and bt_chapte stay shown, and only bt_play's True=0 hides it.
    const LayoutPlan plan = PlanOf(
        "[bt_play]\nTrue=0\n[bt_cut]\nVisible=0\n[bt_next]\nTrue=0\n[bt_chapte]\nVisible=0\n");
    EXPECT_EQ(Find(plan, "bt_play").visible, std::optional<bool>(false));
    EXPECT_EQ(Find(plan, "bt_cut").visible, std::optional<bool>(true));
    EXPECT_EQ(Find(plan, "bt_next").visible, std::optional<bool>(true));
    EXPECT_EQ(Find(plan, "bt_chapte").visible, std::optional<bool>(true));
}

TEST(LayoutFile, ListHeightIsSpeltInLowerCaseAndEitherSpellingMatches) {
    EXPECT_EQ(Find(PlanOf("[lv]\nheight=200\nWidth=500\n"), "lv").rect->height(), 200);
    EXPECT_EQ(Find(PlanOf("[lv]\nHeight=210\n"), "lv").rect->height(), 210);
}

TEST(LayoutFile, GarbageValuesGiveDefaults) {
    // Unparseable numbers fall back to the default 6 one key at a time: Left=abc, the empty Top
    // and Width=1e3 give 6, while Height=40 in the same section still counts. The chooser and
    // panel positions come from pl_main's Left/Top and plleft, the [pltop] section's pltop and the
    // [Leftmoveint] section's key.
    const LayoutPlan plan = PlanOf(
        "[bt_start]\nLeft=abc\nTop=\nWidth=1e3\nHeight=40\n[cb_size]\nLeft=100\nTop=50\n"
        "Width=x\n[pl_main]\nLeft=53\nTop=81\nplleft=206\n[pltop]\npltop=81\n"
        "[Leftmoveint]\nLeftmoveint=300\n");
    EXPECT_EQ(*Find(plan, "bt_start").rect, QRect(6, 6, 6, 40));
    const ControlPlacement& size = Find(plan, "cb_size");
    // cb_size never takes a height from the file, and its unreadable Width=x falls back to 6.
    EXPECT_FALSE(size.setsHeight);
    EXPECT_EQ(size.rect->topLeft(), QPoint(100, 50));
    EXPECT_EQ(size.rect->width(), 6);
    EXPECT_EQ(plan.chooser.topLeft(), QPoint(53, 81));
    EXPECT_EQ(plan.panelLeft, 206);
    EXPECT_EQ(plan.panelTop, 81);
    EXPECT_EQ(plan.flyoutOffset, 300);
}

namespace {

QHash<QString, bool> States(int rows, bool selected, bool previewing, bool converting) {
    // The braces fill the state in the order rows, selection, previewing, converting, matching the
    // parameter order here.
    return ComputeCommandStates({rows, selected, previewing, converting});
}

QStringList Enabled(const QHash<QString, bool>& states) {
    QStringList on;
    for (auto it = states.begin(); it != states.end(); ++it)
        if (it.value())
            on << it.key();
    // Sorting makes the result independent of QHash's iteration order, so it can be compared with
    // a literal list.
    on.sort();
    return on;
}

}  // namespace

TEST(CommandStates, EachOfTheFiveStates) {
    // All 26 commands always have an entry. With no rows, only the two ways of adding a disc or an
    // IFO file are on, each as a button and a menu item.
    EXPECT_EQ(States(0, false, false, false).size(), 26);
    EXPECT_EQ(Enabled(States(0, false, false, false)),
              (QStringList{"bt_dvdopen", "bt_ifo", "zm_popup_file/Add DVD",
                           "zm_popup_file/Add IFO File"}));

    const QStringList rows = Enabled(States(3, false, false, false));
    EXPECT_TRUE(rows.contains("bt_start"));
    EXPECT_TRUE(rows.contains("zm_pop_edit/Clear"));
    EXPECT_TRUE(rows.contains("bt_set"));
    EXPECT_FALSE(rows.contains("bt_remove"));
    EXPECT_FALSE(rows.contains("zm_popup_file/Properties"));
    // Three rows without a selection enable 12 commands. Selecting a row raises that to 18, adding
    // the six selection commands tested below.
    EXPECT_EQ(rows.size(), 12);

    const QStringList selected = Enabled(States(3, true, false, false));
    for (const char* c : {"bt_remove", "bt_play", "bt_cut", "zm_pop_edit/Rename",
                          "zm_popup_file/Properties", "zm_pop_edit/Remove"})
        EXPECT_TRUE(selected.contains(c)) << c;
    EXPECT_FALSE(selected.contains("bt_pause"));
    EXPECT_EQ(selected.size(), 18);

    // Previewing a selected row narrows the enabled set to the four preview controls alone.
    EXPECT_EQ(Enabled(States(3, true, true, false)),
              (QStringList{"bt_back", "bt_images", "bt_next", "bt_playstop"}));

    // A run overrides everything, preview included.
    const QStringList run = {"Bt_Convertstop", "bt_pause", "zm_pop_actions/Pause1",
                             "zm_pop_actions/Stop"};
    EXPECT_EQ(Enabled(States(3, true, false, true)), run);
    EXPECT_EQ(Enabled(States(3, true, true, true)), run);
    EXPECT_EQ(Enabled(States(0, false, false, true)), run);
}
