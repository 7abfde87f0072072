/*
 * Works out the profile chooser's geometry and panel lookups from the ProfilePanels() table: where
 * cells and category selectors sit, which panel and flyout open for a profile, how an edition name
 * maps to a layout, and which pages an edition draws on its own. EditionPanels starts from the
 * shared table and, for the edition's set, takes its pages' cells out of the two modern panels
 * before swapping those pages in.
 */
#include "profiles/chooser_layout.h"

#include <algorithm>

#include "keys/ui_keys.h"

namespace {

constexpr int kFirstCellHeight = 53;
constexpr int kCellHeight = 48;
constexpr int kFirstSelectorHeight = 27;
constexpr int kSelectorHeight = 25;

}  // namespace

bool IsPagedPanel(const ProfilePanel& panel) {
    return !panel.pageSwitch.isEmpty();
}

const ProfilePanel* FindPanel(const QString& name) {
    for (const ProfilePanel& panel : ProfilePanels()) {
        if (panel.name == name)
            return &panel;
    }
    return nullptr;
}

QString FlyoutOfOpener(int opener) {
    for (const ProfilePanel& panel : ProfilePanels()) {
        // Opener 0 marks a panel without an opener, so asking for 0 finds nothing.
        if (panel.opener != 0 && panel.opener == opener)
            return panel.name;
    }
    return QString();
}

QList<CellPlace> CellPlaces(const ProfilePanel& panel) {
    QList<CellPlace> places;
    // Cells stack downward, starting 1 pixel lower on the HD panel. The last cell stretches to the
    // panel's bottom, less the page strip on paged panels, and is never under 1 pixel. Three cells
    // on an unpaged panel sit at 0, 53 and 101, the third kChooserPanelHeight - 101 high.
    int top = panel.name == keys::kHdPanel ? 1 : 0;
    const int bottom = kChooserPanelHeight - (IsPagedPanel(panel) ? kChooserStripHeight : 0);
    for (int i = 0; i < panel.cells.size(); ++i) {
        int height = i == 0 ? kFirstCellHeight : kCellHeight;
        if (i == panel.cells.size() - 1)
            height = qMax(1, bottom - top);
        places.append({panel.cells[i], top, height});
        top += height;
    }
    return places;
}

bool IsKeyStop(int n) {
    const CellKind kind = KindOfCell(n);
    // Only profile cells and flyout openers count; fillers and other kinds do not.
    return kind == CellKind::Profile || kind == CellKind::FlyoutOpener;
}

int SelectorTop(int category) {
    // Categories 0 and 1 share the top; later ones follow the taller first selector, so category 2
    // sits at 27 and 3 at 52.
    if (category <= 1)
        return 0;
    return kFirstSelectorHeight + (category - 2) * kSelectorHeight;
}

int SelectorHeight(int category) {
    return category == 1 ? kFirstSelectorHeight : kSelectorHeight;
}

ChooserOpening OpeningFor(int p) {
    ChooserOpening opening;
    // Fillers open the panel they stand in as well, so that a selected
    // filler never leaves the chooser without a panel.
    const QString panel = PanelOfCell(p);
    if (panel.isEmpty())
        return opening;
    opening.category = CategoryOfProfile(p);
    // A profile reached through a flyout opens the first video panel with that flyout over it; any
    // other profile opens its own panel.
    if (FlyoutOpenerOf(p) != 0) {
        opening.panel = keys::kVideoPanel1;
        opening.flyout = panel;
    } else {
        opening.panel = panel;
    }
    return opening;
}

EditionLayout EditionLayoutOf(const QString& editionName) {
    struct Marker {
        const char* text;
        EditionLayoutKind kind;
        QLatin1StringView panel;
    };
    using K = EditionLayoutKind;
    // Order matters: "ipod" is tested before "iphone", "3gp" before "mp4".
    static constexpr Marker kMarkers[] = {
        {"ipod", K::SinglePanel, keys::kIpodPanel},
        {"psp", K::SinglePanel, keys::kPspPanel},
        {"iphone", K::SinglePanel, keys::kIphonePanel},
        {"3gp", K::SinglePanel, keys::kPhonePanel},
        {"gphone", K::SinglePanel, keys::kGphonePanel},
        {"mp3", K::SinglePanel, keys::kAudioPanel1},
        {"audio", K::SinglePanel, keys::kAudioPanel1},
        {"avi", K::FlyoutAlone, keys::kAviFlyout},
        {"mpeg", K::FlyoutAlone, keys::kMpegFlyout},
        {"mp4", K::FlyoutAlone, keys::kMp4Flyout},
        {"mkv", K::FlyoutAlone, keys::kMkvFlyout},
        {"wmv", K::NoChooser, {}},
        {"rm", K::NoChooser, {}},
        {"flv", K::NoChooser, {}},
    };
    // Matching is case-insensitive and by substring, and the first marker found wins; a name with
    // no marker gets the default layout.
    const QString lower = editionName.toLower();
    for (const Marker& m : kMarkers) {
        if (lower.contains(QLatin1String(m.text)))
            return {m.kind, m.panel};
    }
    return {};
}

bool IsAudioEdition(const QString& editionName) {
    return EditionLayoutOf(editionName).panel == keys::kAudioPanel1;
}

namespace {

// The panels an edition draws apart, keyed by the panel its layout shows first.
struct EditionPanelSet {
    QLatin1StringView shownFirst;
    QList<ProfilePanel> panels;
};

// Arguments follow ProfilePanel's field order: name, category, opener, cells, page switch, other
// page, pictures.
ProfilePanel OwnPage(QLatin1StringView name, int category, int opener, QList<int> cells,
                     QLatin1StringView pageSwitch, QLatin1StringView otherPage,
                     const char* pictures) {
    return {name, category, opener, cells, pageSwitch, otherPage, QLatin1String(pictures)};
}

const QList<EditionPanelSet>& EditionPanelSets() {
    using namespace keys;
    // 145 is the modern pages' spacer; 132, the mkv flyout's 17-pixel foot, gives way to
    // the page strip. A flyout's second page is laid out as the flyout (opener).
    static const QList<EditionPanelSet> sets = {
        {kMp4Flyout,
         {OwnPage(kMp4Flyout, 1, 4, {118, 119, 120, 121, 122, 123, 124}, kMp4Page1Switch,
                  kMp4ModernPage, "mp4"),
          OwnPage(kMp4ModernPage, kModernCategory, 4, {133, 137, 142, 143, 144, 145},
                  kMp4Page2Switch, kMp4Flyout, "mp4")}},
        {kMkvFlyout,
         {OwnPage(kMkvFlyout, 1, 5, {125, 126, 128, 127, 129, 130, 131}, kMkvPage1Switch,
                  kMkvModernPage, "mkv"),
          OwnPage(kMkvModernPage, kModernCategory, 5, {134, 135, 139, 136, 138, 145},
                  kMkvPage2Switch, kMkvFlyout, "mkv")}},
        {kAudioPanel1,
         {OwnPage(kAudioPanel2, 2, 0, {22, 23, 24, 25, 140, 141, 26}, kAudioPage2Switch,
                  kAudioPanel1, "audio")}},
    };
    return sets;
}

}  // namespace

QList<ProfilePanel> EditionPanels(const QString& editionName) {
    QList<ProfilePanel> panels = ProfilePanels();
    const QString first = EditionLayoutOf(editionName).panel;
    for (const EditionPanelSet& set : EditionPanelSets()) {
        // Only the set whose shownFirst equals the edition's first panel applies; every other
        // edition gets the shared table unchanged.
        if (set.shownFirst != first)
            continue;
        for (const ProfilePanel& own : set.panels) {
            for (ProfilePanel& panel : panels) {
                // Cells an edition page owns first leave both modern panels, so no profile shows
                // twice; the page then replaces the panel of its name or is appended. For an mp4
                // edition, 133, 137 and 142 to 145 leave the modern panels.
                if (panel.name == keys::kModernPanel1 || panel.name == keys::kModernPanel2)
                    panel.cells.removeIf([&](int n) { return own.cells.contains(n); });
            }
            auto same = std::find_if(panels.begin(), panels.end(),
                                     [&](const ProfilePanel& p) { return p.name == own.name; });
            if (same != panels.end())
                *same = own;
            else
                panels.append(own);
        }
    }
    return panels;
}

QList<ProfilePanel> EditionOwnPanels() {
    QList<ProfilePanel> panels;
    // Every set's pages, whatever the edition, in table order.
    for (const EditionPanelSet& set : EditionPanelSets())
        panels += set.panels;
    return panels;
}
