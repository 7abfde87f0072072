#pragma once

#include <QList>
#include <QString>

// The fixed catalogue of output profiles. Numbers key everything else
// (buttons, option-file blocks, remembered choices). 1..131 are the classic
// catalogue (cells 1..132); today's formats continue from 133 (cells to 145)
// in a category of their own, so no stored number changes its meaning.

inline constexpr int kFirstProfile = 1;
inline constexpr int kLastProfile = 144;
inline constexpr int kLastCell = 145;
inline constexpr int kCategoryCount = 14;
inline constexpr int kModernCategory = 14;

// Spacer cells of the panels: they have no display name.
bool IsFillerNumber(int n);
// Display name of profile n; empty for fillers and numbers without a profile.
QString ProfileNameOf(int n);
// All numbers that carry a display name, ascending (132 of them).
QList<int> NamedProfileNumbers();

// Category (1..14) whose panels hold cell n (fillers included); 0 if none.
int CategoryOfProfile(int n);
// Base name of a category's selector bitmaps ("img_video1"); empty if out of range.
QString CategoryImageBase(int category);
// Object name of a category's selector image ("img_gvideo1"); empty if out of range.
QString CategorySelectorName(int category);
// Short readable caption used when drawing the selector bitmaps.
QString CategoryCaption(int category);

// Bitmaps beside the program, relative to its folder with "/" separators.
// Cell n (1..145): "images/sub/general/n.bmp", highlighted "images/sub/move/n.bmp";
// in a panel with pictures of its own, in that subfolder of general/ and move/.
QString CellImagePath(int n, bool highlighted, const QString& pictures = QString());
// Selector of a category: "images/main/general/<base>.bmp" or ".../move/...".
QString SelectorImagePath(int category, bool highlighted);
// Category icon "images/main/C.bmp" for C = 1..14; empty otherwise, which
// leaves the icon as it was.
QString CategoryIconPath(int category);

// The extension rule: the text after the first "*" up to, not including, the
// last character ("Video(*.mp4)" gives ".mp4"). Case is kept. Empty when the
// name holds no "*".
QString OutputExtensionOf(const QString& displayName);

// Profile used when no saved choice exists, from the markers in the edition
// name (first marker found in a fixed order decides).
int EditionDefaultProfile(const QString& editionName);

// Number classes other parts branch on.
bool IsDiscProfile(int n);           // 112 Video CD, 113 Super Video CD, 114 DVD
bool IsGeneralVideoProfile(int n);   // 1..14 and 102..131
bool IsDeviceOrAudioProfile(int n);  // 15..101
bool IsAudioOnlyProfile(int n);      // 15..25, 33, 40, 45, 59, 71, 80, 140, 141
// Today's formats, 133..144: bit rates from their option-file block like a
// device profile, the block's rates standing for its largest picture size.
bool IsModernProfile(int n);
// A profile whose sound is kept whole (FLAC): no audio bit rate or sample rate
// is sent, and the audio quality list has nothing to choose.
bool IsLosslessAudioProfile(int n);  // 139, 141

enum class Mp4QualityRow { None, Mini, Normal, Excellent };
// The MP4 quality pairs 118/121, 119/122 and 120/123 have their own factor rows.
Mp4QualityRow Mp4QualityRowOf(int n);

// Panels of the chooser and the cells they hold, top to bottom.
struct ProfilePanel {
    QString name;  // "pl_video1", "pl_avi", ...
    int category;  // 1..14
    int opener;    // 2..5 for the four flyouts (and a flyout's own second page), 0 otherwise
    QList<int> cells;
    // Paged panels: the switch in their bottom strip ("Image94") and the page it turns to.
    QString pageSwitch = {};
    QString otherPage = {};
    // Subfolder of the cell pictures when a panel of one edition draws its cells apart
    // from the catalogue's ("mp4" gives "images/sub/general/mp4/118.bmp").
    QString pictures = {};
};
const QList<ProfilePanel>& ProfilePanels();
// Name of the panel (or flyout) that holds cell n; empty if none.
QString PanelOfCell(int n);

enum class CellKind { None, Profile, ClickableFiller, FlyoutOpener, HoverOnlyFiller, Inert };
CellKind KindOfCell(int n);
// For a flyout cell (102..132) the opener cell 2..5 of its flyout; 0 otherwise.
int FlyoutOpenerOf(int cell);
