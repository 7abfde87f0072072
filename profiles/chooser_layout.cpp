#include "profiles/chooser_layout.h"

#include "keys/ui_keys.h"

namespace {

constexpr int kFirstCellHeight = 53;
constexpr int kCellHeight = 48;
constexpr int kFirstSelectorHeight = 27;
constexpr int kSelectorHeight = 25;

}  // namespace

bool IsPagedPanel(const QString& panel) {
    return panel == keys::kVideoPanel1 || panel == keys::kVideoPanel2 ||
           panel == keys::kAudioPanel1 || panel == keys::kAudioPanel2 ||
           panel == keys::kModernPanel1 || panel == keys::kModernPanel2;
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
        if (panel.opener != 0 && panel.opener == opener)
            return panel.name;
    }
    return QString();
}

QList<CellPlace> CellPlaces(const ProfilePanel& panel) {
    QList<CellPlace> places;
    int top = panel.name == keys::kHdPanel ? 1 : 0;
    const int bottom = kChooserPanelHeight - (IsPagedPanel(panel.name) ? kChooserStripHeight : 0);
    for (int i = 0; i < panel.cells.size(); ++i) {
        int height = i == 0 ? kFirstCellHeight : kCellHeight;
        if (i == panel.cells.size() - 1)
            height = qMax(1, bottom - top);
        places.append({panel.cells[i], top, height});
        top += height;
    }
    return places;
}

int SelectorTop(int category) {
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
