/*
 * Holds the static tables behind the profile chooser: each named profile's number and display
 * name, the filler numbers, the category selectors and the panels with their cells. The free
 * functions sort a profile or cell number into kinds and ranges, build picture paths relative to
 * the program folder, and look up a cell's panel, category or flyout opener. ProfilePanels builds
 * the panel list once, and every lookup scans it in order, taking the first panel that holds the
 * number. No number appears in two panels, so each cell has at most one panel, category and
 * opener.
 */
#include "profiles/profile_table.h"

#include <array>

#include "keys/ui_keys.h"

namespace {

// A profile's number and its UTF-16 display name; every name ends in "(*.ext)", which
// OutputExtensionOf cuts out.
struct NamedProfile {
    int number;
    const char16_t* name;
};

// clang-format off
constexpr NamedProfile kProfiles[] = {
    {1, u"ASF-Advanced Streaming Format(*.asf)"},
    {2, u"AVI-DivX Movie(*.avi)"},
    {3, u"AVI-XviD Movie(*.avi)"},
    {4, u"MP4-MPEG-4 Video(*.mp4)"},
    {5, u"MP4-MPEG-4 AVC Video(*.mp4)"},
    {6, u"RM-Real Video(*.rm)"},
    {7, u"WMV-Windows Media Video(*.wmv)"},
    {8, u"3GPP-3rd Generation Partnership Project(*.3gp)"},
    {9, u"3GPP2-3rd Generation Partnership Project2(*.3g2)"},
    {10, u"MOV-Quick Time(*.mov)"},
    {11, u"FLV - Flash Video Format(*.flv)"},
    {12, u"SWF - SWF Format(*.swf)"},
    {13, u"RM-Real Video(*.rm)"},
    {14, u"WMV-Windows Media Video(*.wmv)"},
    {15, u"AAC-Advanced Audio Coding(*.aac)"},
    {16, u"AC3-Dolby Dingtal AC-3(*.ac3)"},
    {17, u"MP3-MPEG Layer-3Audio(*.mp3)"},
    {18, u"OGG-Ogg Vorbis Audio(*.ogg)"},
    {19, u"RA-Real Auido(*.ra)"},
    {20, u"WAV-Waveform Auido(*.wav)"},
    {21, u"WMA-Windows Media Audio(*.wma)"},
    {22, u"AIFF-Audio Interchange File Format(*.aiff)"},
    {23, u"M4A-MPEG-4 Auido(*.m4a)"},
    {24, u"MP2-MPEG Layer-2 Audio(*.mp2)"},
    {25, u"SUN AU Format(*.au)"},
    {27, u"iPod(320\u00D7240)MPEG-4 Codec(*.mp4)"},
    {28, u"iPod(320\u00D7240)MPEG-4 AVC Codec(*.mp4)"},
    {29, u"iPod(480\u00D7320)MPEG-4 Codec(*.mp4)"},
    {30, u"iPod(480\u00D7320)MPEG-4 AVC Codec(*.mp4)"},
    {31, u"iPod(640\u00D7480)MPEG-4 Codec(*.mp4)"},
    {32, u"iPod(640\u00D7480)MPEG-4 AVC Codec(*.mp4)"},
    {33, u"iPod Audio Format(*.mp3)"},
    {34, u"iPhone(320\u00D7240)MPEG-4 Codec(*.mp4)"},
    {35, u"iPhone(320\u00D7240)MPEG-4 AVC Codec(*.mp4)"},
    {36, u"iPhone(480\u00D7320)MPEG-4 Codec(*.mp4)"},
    {37, u"iPhone(480\u00D7320)MPEG-4 AVC Codec(*.mp4)"},
    {38, u"iPhone(640\u00D7480)MPEG-4 Codec(*.mp4)"},
    {39, u"iPhone(640\u00D7480)MPEG-4 AVC Codec(*.mp4)"},
    {40, u"iPhone Audio Format(*.mp3)"},
    {41, u"GPhone(320\u00D7240)MPEG-4 Codec(*.mp4)"},
    {42, u"GPhone(320\u00D7240)H.264 Codec(*.mp4)"},
    {43, u"GPhone(640\u00D7480)MPEG-4 Codec(*.mp4)"},
    {44, u"GPhone(640\u00D7480)H.264 Codec(*.mp4)"},
    {45, u"GPhone Audio Format(*.mp3)"},
    {46, u"Apple TV MPEG-4 480P(640\u00D7480)(*.mp4)"},
    {47, u"Apple TV MPEG-4 720P(1280\u00D7720)(*.mp4)"},
    {48, u"Apple TV MPEG-4 (320\u00D7240)(*.mp4)"},
    {49, u"Apple TV h264 480P(640\u00D7480)(*.mp4)"},
    {50, u"Apple TV h264 720P(1280\u00D7720)(*.mp4)"},
    {51, u"Apple TV h264(320\u00D7240)(*.mp4)"},
    {53, u"PS3 Video(1080P)MPEG-4(*.MP4)"},
    {54, u"PS3 Video(720P)MPEG-4(*.MP4)"},
    {55, u"PS3 Video(480P)MPEG-4(*.MP4)"},
    {56, u"PSP-PSP MPEG-4 Video(*.mp4)"},
    {57, u"PSP AVC Video Format(*.mp4)"},
    {58, u"PSP Video(480P)MPEG-4(*.mp4)"},
    {59, u"PSP Audio Format(*.mp3)"},
    {60, u"Xbox360 WMV Movie(*.wmv)"},
    {61, u"Xbox360 WMV HDTV Video(*.wmv)"},
    {62, u"Xbox360 MPEG-4 AVC Video(*.mp4)"},
    {63, u"Xbox360 HD MPEG-4 AVC Video(*.mp4)"},
    {64, u"Xbox360 MPEG4 Video(*.mp4)"},
    {65, u"Xbox360 HD MPEG-4 Video(*.mp4)"},
    {66, u"Xbox360 MCE HD MPEG2 Video(*.mpeg)"},
    {68, u"3GPP-3rd Generation Partnership Project(*.3gp)"},
    {69, u"3GPP2-3rd Generation Partnership Project2(*.3g2)"},
    {70, u"BlackBerry 3GP Video(*.3gp)"},
    {71, u"BlackBerry AMR Audio(*.amr)"},
    {72, u"BlackBerry AVI Audio(*.avi)"},
    {73, u"BlackBerry MPEG-4 Video(*.mp4)"},
    {75, u"Dell Axim X51 Video(*.wmv)"},
    {76, u"General Pocket PC Video(*.wmv)"},
    {77, u"HP iPAQ hw6500 series Video(*.wmv)"},
    {78, u"HP iPAQ hx2000/rx3000/rx1900 series Video(*.wmv)"},
    {79, u"HP iPAQ hx4700 series Video(*.wmv)"},
    {80, u"WMA-Windows Media Audio(*.wma)"},
    {81, u"WMV-Windows Media Video(*.wmv)"},
    {83, u"Archos AV500/GMini402 Video(*.avi)"},
    {84, u"Archos AV700 Video(*.avi)"},
    {85, u"Creative Zen Vision Video(*.avi)"},
    {86, u"Zune MPEG-4 AVC Video Format(*.mp4)"},
    {87, u"Zune MPEG-4 Video(*.mp4)"},
    {88, u"Zune WMV-Windows Media Video(*.wmv)"},
    {89, u"iRiver PMP-100 Video(*.avi)"},
    {91, u"HD AVI Video(*.avi)"},
    {92, u"HD MPEG-4 Video(*.mp4)"},
    {93, u"HD MPEG-4 AVC Video(*.mp4)"},
    {94, u"HD MOV Video(*.mov)"},
    {95, u"HD MPEG-2 TS Video(*.ts)"},
    {96, u"HD MPEG2 Video(*.mpg)"},
    {97, u"HD WMV Video(*.wmv)"},
    {99, u"FLV - Flash Video Format(*.flv)"},
    {100, u"SWF - SWF Format(*.swf)"},
    {102, u"AVI - H264 Movie(*.avi)"},
    {103, u"AVI - DivX Movie(*.avi)"},
    {104, u"AVI - XviD Movie(*.avi)"},
    {105, u"AVI - MPEG-4 Movie(*.avi)"},
    {106, u"AVI - MSMPEG4 Movie(*.avi)"},
    {107, u"AVI - MPEG Movie(*.avi)"},
    {108, u"AVI - WMV Movie(*.avi)"},
    {110, u"MPEG-1 Movie(*.mpg)"},
    {111, u"MPEG-2 Movie(*.mpg)"},
    {112, u"Video CD - MPEG PS Format(*.mpg)"},
    {113, u"Super Video CD - MPEG2 PS Format(*.mpg)"},
    {114, u"DVD - MPEG2 PS Format(*.vob)"},
    {115, u"HD MPEG-2 Video(*.mpeg)"},
    {116, u"HD MPEG-2 TS Video(*.ts)"},
    {118, u"MP4 - MPEG4 Video Mini(*.mp4)"},
    {119, u"MP4 - MPEG4 Video Normal(*.mp4)"},
    {120, u"MP4 - MPEG4 Video Excellent(*.mp4)"},
    {121, u"MP4 - H.264 Video Mini(*.mp4)"},
    {122, u"MP4 - H.264 Video Normal(*.mp4)"},
    {123, u"MP4 - H.264 Video Excellent(*.MP4)"},
    {125, u"MKV - H264 Movie(*.mkv)"},
    {126, u"MKV - DivX Movie(*.mkv)"},
    {127, u"MKV - XviD Movie(*.mkv)"},
    {128, u"MKV - MPEG-4 Movie(*.mkv)"},
    {129, u"MKV - MSMPEG4 Movie(*.mkv)"},
    {130, u"MKV - MPEG Movie(*.mkv)"},
    {131, u"MKV - WMV Movie(*.mkv)"},
    {133, u"MP4 - H.265 HEVC Video(*.mp4)"},
    {134, u"MKV - H.265 HEVC Movie(*.mkv)"},
    {135, u"MKV - AV1 Movie(*.mkv)"},
    {136, u"WebM - AV1 Video(*.webm)"},
    {137, u"MP4 - AV1 Video(*.mp4)"},
    {138, u"WebM - VP9 Video(*.webm)"},
    {139, u"MKV - H.264 FLAC Archive(*.mkv)"},
    {140, u"Opus Audio(*.opus)"},
    {141, u"FLAC - Lossless Audio(*.flac)"},
    {142, u"Phone 1080p H.264 High(*.mp4)"},
    {143, u"Phone 1080p H.265 HEVC(*.mp4)"},
    {144, u"4K TV 2160p H.265 HEVC(*.mp4)"},
};
// clang-format on

constexpr std::array<int, 13> kFillers = {26, 52, 67, 74, 82, 90, 98, 101, 109, 117, 124, 132, 145};

// One category selector: the selector's widget name, the base name of its normal and highlighted
// pictures, and its caption.
struct Category {
    QLatin1StringView selector;
    QLatin1StringView imageBase;  // of the selector's pictures
    const char* caption;
};

// Indexed by category minus one. Only the video selector has a picture base different from its
// widget name.
constexpr Category kCategories[kCategoryCount] = {
    {keys::kVideoSelector, keys::kVideoSelectorPicture, "Video"},
    {keys::kAudioSelector, keys::kAudioSelector, "Audio"},
    {keys::kIpodSelector, keys::kIpodSelector, "iPod"},
    {keys::kIphoneSelector, keys::kIphoneSelector, "iPhone"},
    {keys::kGphoneSelector, keys::kGphoneSelector, "GPhone"},
    {keys::kAppleTvSelector, keys::kAppleTvSelector, "Apple TV"},
    {keys::kPspSelector, keys::kPspSelector, "PSP"},
    {keys::kXboxSelector, keys::kXboxSelector, "Xbox 360"},
    {keys::kPhoneSelector, keys::kPhoneSelector, "Mobile Phone"},
    {keys::kWindowsMobileSelector, keys::kWindowsMobileSelector, "Windows Mobile"},
    {keys::kPmpSelector, keys::kPmpSelector, "PMP"},
    {keys::kHdSelector, keys::kHdSelector, "HD Video"},
    {keys::kAnimationSelector, keys::kAnimationSelector, "Animation"},
    {keys::kModernSelector, keys::kModernSelector, "Modern"},
};

// Both ends are included: Range(1, 7) gives seven cells, 1 to 7; with first above last the list is
// empty.
QList<int> Range(int first, int last) {
    QList<int> cells;
    for (int n = first; n <= last; ++n) {
        cells.append(n);
    }
    return cells;
}

// Each entry gives the name, category, opener cell (0 for a panel reached from a selector) and
// cells, then for a paged pair the page switch and the other page's name; the two pages of a pair
// name each other. The four flyouts belong to category 1 and open from cells 2 to 5, which
// KindOfCell marks as openers. Every cell from 1 to 145 is in exactly one panel, and each number
// missing from kProfiles is one of kFillers.
QList<ProfilePanel> BuildPanels() {
    return {
        {keys::kVideoPanel1, 1, 0, Range(1, 7), keys::kVideoPage1Switch, keys::kVideoPanel2},
        {keys::kVideoPanel2, 1, 0, Range(8, 14), keys::kVideoPage2Switch, keys::kVideoPanel1},
        {keys::kAudioPanel1, 2, 0, Range(15, 21), keys::kAudioPage1Switch, keys::kAudioPanel2},
        {keys::kAudioPanel2, 2, 0, Range(22, 26), keys::kAudioPage2Switch, keys::kAudioPanel1},
        {keys::kIpodPanel, 3, 0, Range(27, 33)},
        {keys::kIphonePanel, 4, 0, Range(34, 40)},
        {keys::kGphonePanel, 5, 0, Range(41, 45)},
        {keys::kAppleTvPanel, 6, 0, Range(46, 52)},
        {keys::kPspPanel, 7, 0, Range(53, 59)},
        {keys::kXboxPanel, 8, 0, Range(60, 67)},
        {keys::kPhonePanel, 9, 0, Range(68, 74)},
        {keys::kWindowsMobilePanel, 10, 0, Range(75, 82)},
        {keys::kPmpPanel, 11, 0, Range(83, 90)},
        {keys::kHdPanel, 12, 0, Range(91, 98)},
        {keys::kAnimationPanel, 13, 0, Range(99, 101)},
        {keys::kModernPanel1, kModernCategory, 0, Range(133, 139), keys::kModernPage1Switch,
         keys::kModernPanel2},
        {keys::kModernPanel2, kModernCategory, 0, Range(140, 145), keys::kModernPage2Switch,
         keys::kModernPanel1},
        {keys::kAviFlyout, 1, 2, Range(102, 109)},
        {keys::kMpegFlyout, 1, 3, Range(110, 117)},
        {keys::kMp4Flyout, 1, 4, Range(118, 124)},
        // 128 stands above 127 in this flyout.
        {keys::kMkvFlyout, 1, 5, {125, 126, 128, 127, 129, 130, 131, 132}},
    };
}

// Inclusive at both ends.
bool Between(int n, int low, int high) {
    return n >= low && n <= high;
}

}  // namespace

// A linear scan of the 13 fillers; these are exactly the numbers the name table skips.
bool IsFillerNumber(int n) {
    for (int f : kFillers) {
        if (f == n) {
            return true;
        }
    }
    return false;
}

// Returns empty for fillers and for any number outside the table; SelectProfile then keeps the
// display name it already had.
QString ProfileNameOf(int n) {
    for (const NamedProfile& p : kProfiles) {
        if (p.number == n) {
            return QString::fromUtf16(p.name);
        }
    }
    return QString();
}

// In table order, which is ascending, with the filler numbers left out.
QList<int> NamedProfileNumbers() {
    QList<int> numbers;
    for (const NamedProfile& p : kProfiles) {
        numbers.append(p.number);
    }
    return numbers;
}

// The category of the first panel holding n, so a flyout cell gives 1: 120 is in the MP4 flyout,
// so it gives 1. A number in no panel gives 0, which ClickCell reads as leaving the category
// alone.
int CategoryOfProfile(int n) {
    for (const ProfilePanel& panel : ProfilePanels()) {
        if (panel.cells.contains(n)) {
            return panel.category;
        }
    }
    return 0;
}

// Outside 1 to kCategoryCount this and the two lookups below return an empty string instead of
// indexing the table.
QString CategoryImageBase(int category) {
    if (!Between(category, 1, kCategoryCount)) {
        return QString();
    }
    return kCategories[category - 1].imageBase;
}

QString CategorySelectorName(int category) {
    if (!Between(category, 1, kCategoryCount)) {
        return QString();
    }
    return kCategories[category - 1].selector;
}

QString CategoryCaption(int category) {
    if (!Between(category, 1, kCategoryCount)) {
        return QString();
    }
    return QString::fromLatin1(kCategories[category - 1].caption);
}

// Builds the path from three parts: the state folder, the optional picture folder, and the number.
// With n 17, highlighted and pictures "x" this gives "images/sub/move/x/17.bmp"; unlit with no
// pictures it gives "images/sub/general/17.bmp".
QString CellImagePath(int n, bool highlighted, const QString& pictures) {
    if (!Between(n, 1, kLastCell)) {
        return QString();
    }
    const QString folder = pictures.isEmpty() ? QString() : pictures + QLatin1Char('/');
    return QStringLiteral("images/sub/%1/%2%3.bmp")
        .arg(highlighted ? "move" : "general", folder)
        .arg(n);
}

QString SelectorImagePath(int category, bool highlighted) {
    const QString base = CategoryImageBase(category);
    if (base.isEmpty()) {
        return QString();
    }
    // The selector's picture lives under the same "move" or "general" state folder as the cells,
    // named by the category's picture base.
    return QStringLiteral("images/main/%1/%2.bmp").arg(highlighted ? "move" : "general", base);
}

QString CategoryIconPath(int category) {
    // The icon folder has one more picture (14) than there are categories.
    if (!Between(category, 1, 14)) {
        return QString();
    }
    // Category 3 gives "images/main/3.bmp".
    return QStringLiteral("images/main/%1.bmp").arg(category);
}

// Takes the text between the '*' and the last character. For "MP3-MPEG Layer-3Audio(*.mp3)" that
// is ".mp3". The letter case is kept, so a name ending "(*.MP4)" gives ".MP4". A name with no '*'
// gives an empty string.
QString OutputExtensionOf(const QString& displayName) {
    const qsizetype star = displayName.indexOf(QLatin1Char('*'));
    if (star < 0) {
        return QString();
    }
    // The last character (the closing bracket) is dropped whatever it is.
    const qsizetype length = displayName.size() - 1 - (star + 1);
    // Zero or less when the '*' is the last or next-to-last character, as in "(*)".
    if (length <= 0) {
        return QString();
    }
    return displayName.mid(star + 1, length);
}

// Matches the lowered edition name against each marker as a substring and returns that marker's
// profile. A name containing "MP3" gives 17. With no marker found it falls back to profile 1.
int EditionDefaultProfile(const QString& editionName) {
    struct Marker {
        const char* text;
        int profile;
    };
    // Order matters: the first marker found decides ("avi" beats "mp4").
    static constexpr Marker kMarkers[] = {
        {"avi", 102},   {"mp3", 17},  {"audio", 17}, {"3gp", 69},  {"psp", 53},
        {"mpeg", 110},  {"mp4", 118}, {"mkv", 125},  {"ipod", 27}, {"iphone", 36},
        {"gphone", 41}, {"wmv", 7},   {"rm", 6},     {"flv", 11},
    };
    const QString lower = editionName.toLower();
    for (const Marker& m : kMarkers) {
        if (lower.contains(QLatin1String(m.text))) {
            return m.profile;
        }
    }
    return 1;
}

// The Video CD, Super Video CD and DVD cells of the MPEG flyout. They also fall inside the general
// video range, so callers that treat discs apart check this first.
bool IsDiscProfile(int n) {
    return Between(n, 112, 114);
}

// The two video pages (1 to 14) and the four flyouts (102 to 131), fillers included; FillSizeList
// adds the source-size entry only up to 111.
bool IsGeneralVideoProfile(int n) {
    return Between(n, 1, 14) || Between(n, 102, 131);
}

// The audio pages through the animation panel, 15 to 101, fillers included.
bool IsDeviceOrAudioProfile(int n) {
    return Between(n, 15, 101);
}

// The audio page cells except filler 26, each device panel's audio cell, and the Opus and FLAC
// cells.
bool IsAudioOnlyProfile(int n) {
    return Between(n, 15, 25) || n == 33 || n == 40 || n == 45 || n == 59 || n == 71 || n == 80 ||
           n == 140 || n == 141;
}

// The modern pages without their filler 145; lossless 139 is included.
bool IsModernProfile(int n) {
    return Between(n, 133, 144);
}

// ApplyBitrateLine turns off the audio quality list for these.
bool IsLosslessAudioProfile(int n) {
    return n == 139 || n == 141;
}

// Pairs the MPEG-4 and H.264 cells of the MP4 flyout by row: 118 and 121 are Mini, and so on.
// Every other number gives None.
Mp4QualityRow Mp4QualityRowOf(int n) {
    switch (n) {
        case 118:
        case 121:
            return Mp4QualityRow::Mini;
        case 119:
        case 122:
            return Mp4QualityRow::Normal;
        case 120:
        case 123:
            return Mp4QualityRow::Excellent;
        default:
            return Mp4QualityRow::None;
    }
}

// Built on the first call as a function-local static, so the returned reference stays valid for
// the rest of the program.
const QList<ProfilePanel>& ProfilePanels() {
    static const QList<ProfilePanel> panels = BuildPanels();
    return panels;
}

// Returns an empty string for a number in no panel.
QString PanelOfCell(int n) {
    for (const ProfilePanel& panel : ProfilePanels()) {
        if (panel.cells.contains(n)) {
            return panel.name;
        }
    }
    return QString();
}

// The order of the tests decides overlapping cases. Openers come first, then the inert cells,
// which include the named profiles 13 and 14 and the fillers 98, 101, 117, 132 and 145. The
// hover-only fillers 109 and 124 come next. Only the remaining fillers (26, 52, 67, 74, 82, 90)
// are clickable; everything else in range is a profile.
CellKind KindOfCell(int n) {
    if (!Between(n, 1, kLastCell)) {
        return CellKind::None;
    }
    if (Between(n, 2, 5)) {
        return CellKind::FlyoutOpener;
    }
    if (n == 13 || n == 14 || n == 98 || n == 101 || n == 117 || n == 132 || n == 145) {
        return CellKind::Inert;
    }
    if (n == 109 || n == 124) {
        return CellKind::HoverOnlyFiller;
    }
    if (IsFillerNumber(n)) {
        return CellKind::ClickableFiller;
    }
    return CellKind::Profile;
}

// Only flyout panels have a nonzero opener, so 127 gives 5. The openers 2 to 5 themselves sit on
// the first video page and give 0, as does any cell outside a flyout.
int FlyoutOpenerOf(int cell) {
    for (const ProfilePanel& panel : ProfilePanels()) {
        if (panel.opener != 0 && panel.cells.contains(cell)) {
            return panel.opener;
        }
    }
    return 0;
}
