#include "profiles/chooser_layout.h"

namespace {

constexpr int kFirstCellHeight = 53;
constexpr int kCellHeight = 48;
constexpr int kFirstSelectorHeight = 27;
constexpr int kSelectorHeight = 25;

}  // namespace

bool IsPagedPanel(const QString& panel) {
    return panel == QLatin1String("pl_video1") || panel == QLatin1String("pl_video2") ||
           panel == QLatin1String("pl_audio1") || panel == QLatin1String("pl_audio2");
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
    int top = panel.name == QLatin1String("pl_hd") ? 1 : 0;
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
        opening.panel = QStringLiteral("pl_video1");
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
        const char* panel;
    };
    using K = EditionLayoutKind;
    // Order matters: "ipod" is tested before "iphone", "3gp" before "mp4".
    static constexpr Marker kMarkers[] = {
        {"ipod", K::SinglePanel, "pl_ipod"},
        {"psp", K::SinglePanel, "pl_psp"},
        {"iphone", K::SinglePanel, "pl_iphone"},
        {"3gp", K::SinglePanel, "pl_phone"},
        {"gphone", K::SinglePanel, "pl_gphone"},
        {"mp3", K::SinglePanel, "pl_audio1"},
        {"audio", K::SinglePanel, "pl_audio1"},
        {"avi", K::FlyoutAlone, "pl_avi"},
        {"mpeg", K::FlyoutAlone, "pl_mpeg"},
        {"mp4", K::FlyoutAlone, "pl_mp4"},
        {"mkv", K::FlyoutAlone, "pl_mkv"},
        {"wmv", K::NoChooser, ""},
        {"rm", K::NoChooser, ""},
        {"flv", K::NoChooser, ""},
    };
    const QString lower = editionName.toLower();
    for (const Marker& m : kMarkers) {
        if (lower.contains(QLatin1String(m.text)))
            return {m.kind, QLatin1String(m.panel)};
    }
    return {};
}

bool IsAudioEdition(const QString& editionName) {
    return EditionLayoutOf(editionName).panel == QLatin1String("pl_audio1");
}
