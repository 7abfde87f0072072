#pragma once

#include <QList>
#include <QString>

#include "profiles/profile_table.h"

// Geometry of the profile chooser and the decisions that need no widget:
// where cells stand, which panel a profile opens, which editions show a
// single panel.

inline constexpr int kChooserPanelWidth = 310;
inline constexpr int kChooserFlyoutWidth = 311;
inline constexpr int kChooserPanelHeight = 358;
inline constexpr int kChooserStripHeight = 17;  // page strip of the paged panels
inline constexpr int kChooserSwitchWidth = 71;  // page switch inside that strip
inline constexpr int kChooserStripPictureWidth = 240;
inline constexpr int kSelectorColumnWidth = 153;
// The fourteenth selector took the footer's upper 25 pixels.
inline constexpr int kSelectorFooterHeight = 6;

// The video, audio and modern panels have two pages and a strip to turn them; so have
// the flyouts of the mp4 and mkv editions.
bool IsPagedPanel(const ProfilePanel& panel);
const ProfilePanel* FindPanel(const QString& name);
// The flyout opened by cell 2..5 ("pl_avi" ...); empty for other cells.
QString FlyoutOfOpener(int opener);

struct CellPlace {
    int cell;
    int top;
    int height;
};
// Cells of a panel top to bottom as designed: 53 high, then 48, the last
// one filling the panel (down to the page strip where there is one). The HD
// panel starts one pixel lower.
QList<CellPlace> CellPlaces(const ProfilePanel& panel);

// The cells the keys stop at: profiles and the openers of the flyouts. Fillers show
// nothing, not even a highlight, and are passed over like the inert cells.
bool IsKeyStop(int n);

// Top and height of selector 1..14 in the selector column.
int SelectorTop(int category);
int SelectorHeight(int category);

// What the full chooser opens for profile p.
struct ChooserOpening {
    QString panel;   // empty: the selector column alone
    QString flyout;  // beside the first video page, or empty
    int category = 0;
};
ChooserOpening OpeningFor(int p);

// Editions devoted to one kind of output show one panel instead of the
// chooser; the first marker found in the name decides.
enum class EditionLayoutKind { Full, SinglePanel, FlyoutAlone, NoChooser };
struct EditionLayout {
    EditionLayoutKind kind = EditionLayoutKind::Full;
    QString panel;
};
EditionLayout EditionLayoutOf(const QString& editionName);
bool IsAudioEdition(const QString& editionName);

// The panels an edition's chooser is made of. Editions that show one flyout or the audio
// pages offer today's formats of their kind there too: the mp4 and mkv flyouts turn to a
// second page of them, and the audio edition's second page holds Opus and FLAC. Those
// panels draw their cells apart (ProfilePanel::pictures); the cells they take leave the
// modern pages, which these editions never show, so that every cell stands in one panel.
QList<ProfilePanel> EditionPanels(const QString& editionName);
// Every panel that some edition draws apart, for the pictures.
QList<ProfilePanel> EditionOwnPanels();
