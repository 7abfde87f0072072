#pragma once

#include <QLatin1StringView>

// The names the program shares with its data: the skin (skn.skn), the layout
// file (Skin.ini), the two settings files and the other files beside the
// program. They are data, spelt exactly as existing files spell them, odd
// spellings included ("bt_chapte", "FinishSelcet", "selcetindex"): a changed
// letter here is a control that is no longer found or a setting that is no
// longer read. On-screen texts are not names and do not belong here.
namespace keys {

// --- Files beside the program --------------------------------------------
inline constexpr QLatin1StringView kSkinFile{"skn.skn"};
inline constexpr QLatin1StringView kLayoutFile{"Skin.ini"};
inline constexpr QLatin1StringView kMessageFile{"language.info"};
inline constexpr QLatin1StringView kEditionInfoFile{"softinfo.dat"};
inline constexpr QLatin1StringView kProfileOptionFile{"profiles.pop"};
inline constexpr QLatin1StringView kEncoderFile{"register.dat"};

// --- Image buttons (sections of the layout file) -------------------------
inline constexpr QLatin1StringView kAddDvdButton{"bt_dvdopen"};
inline constexpr QLatin1StringView kAddIfoButton{"bt_ifo"};
inline constexpr QLatin1StringView kRemoveButton{"bt_remove"};
inline constexpr QLatin1StringView kClearButton{"bt_clear"};
inline constexpr QLatin1StringView kTitleChapterButton{"bt_chapte"};
inline constexpr QLatin1StringView kSettingsButton{"bt_set"};
inline constexpr QLatin1StringView kBackButton{"bt_back"};
inline constexpr QLatin1StringView kPlayButton{"bt_play"};
inline constexpr QLatin1StringView kForwardButton{"bt_next"};
inline constexpr QLatin1StringView kStopPlayButton{"bt_playstop"};
inline constexpr QLatin1StringView kCutButton{"bt_cut"};
inline constexpr QLatin1StringView kSnapshotButton{"bt_images"};
inline constexpr QLatin1StringView kStartButton{"bt_start"};
inline constexpr QLatin1StringView kPauseButton{"bt_pause"};
// The pictures the pause button wears while a run is paused ("Continue").
inline constexpr QLatin1StringView kContinueFace{"bt_pause_continue"};
inline constexpr QLatin1StringView kStopConversionButton{"Bt_Convertstop"};
inline constexpr QLatin1StringView kAboutUsButton{"bt_web"};

// Every image button, in the order the layout file is applied.
inline constexpr QLatin1StringView kImageButtons[] = {
    kAddDvdButton,   kAddIfoButton,   kRemoveButton, kClearButton,   kTitleChapterButton,
    kSettingsButton, kBackButton,     kPlayButton,   kForwardButton, kStopPlayButton,
    kCutButton,      kSnapshotButton, kStartButton,  kPauseButton,   kStopConversionButton,
    kAboutUsButton,
};

// --- Combo boxes (sections of the layout file) ---------------------------
inline constexpr QLatin1StringView kAudioStreamCombo{"cb_audio"};
inline constexpr QLatin1StringView kSubtitleCombo{"cb_subtitle"};
inline constexpr QLatin1StringView kSizeCombo{"cb_size"};
inline constexpr QLatin1StringView kVideoQualityCombo{"cb_videobitrate"};
inline constexpr QLatin1StringView kAudioQualityCombo{"cb_audiobitrate"};
inline constexpr QLatin1StringView kChannelCombo{"cb_channel"};

// Every combo box, in the order the layout file is applied.
inline constexpr QLatin1StringView kComboBoxes[] = {
    kAudioStreamCombo,  kSubtitleCombo,     kSizeCombo,
    kVideoQualityCombo, kAudioQualityCombo, kChannelCombo,
};

// --- Other controls and panels the layout file places --------------------
inline constexpr QLatin1StringView kOutputFolderEdit{"ed_output"};
inline constexpr QLatin1StringView kPreviewPanel{"pl_play"};
inline constexpr QLatin1StringView kJobListControl{"lv"};
inline constexpr QLatin1StringView kSparePanel{"Panel1"};
inline constexpr QLatin1StringView kChooserColumn{"pl_main"};  // the category selectors

// Controls of the main window the layout file leaves alone, named like the rest.
inline constexpr QLatin1StringView kAppNamePanel{"pl_appname"};
inline constexpr QLatin1StringView kAppNameImage{"img_name"};
inline constexpr QLatin1StringView kProfileIcon{"im_mainico"};
inline constexpr QLatin1StringView kRenameEdit{"edt_tit"};  // over the row being renamed

// --- Keys of the layout file ----------------------------------------------
inline constexpr QLatin1StringView kLeftKey{"Left"};
inline constexpr QLatin1StringView kTopKey{"Top"};
inline constexpr QLatin1StringView kWidthKey{"Width"};
inline constexpr QLatin1StringView kHeightKey{"Height"};
inline constexpr QLatin1StringView kJobListHeightKey{"height"};  // the list's own spelling
inline constexpr QLatin1StringView kVisibleKey{"Visible"};
inline constexpr QLatin1StringView kShownKey{"True"};        // the other visibility key
inline constexpr QLatin1StringView kPanelLeftKey{"plleft"};  // in the chooser column's section
// Sections of their own, each holding one key of the same name.
inline constexpr QLatin1StringView kFlyoutOffsetSection{"Leftmoveint"};
inline constexpr QLatin1StringView kFlyoutOffsetKey{"Leftmoveint"};
inline constexpr QLatin1StringView kPanelTopSection{"pltop"};
inline constexpr QLatin1StringView kPanelTopKey{"pltop"};

// --- Forms of the skin -----------------------------------------------------
inline constexpr QLatin1StringView kMainForm{"popquenvo"};
inline constexpr QLatin1StringView kCutterForm{"cutter"};

// --- Objects of the main form ----------------------------------------------
inline constexpr QLatin1StringView kHintText{"hint"};
inline constexpr QLatin1StringView kRestArea{"hint1"};  // whatever no other object covers
inline constexpr QLatin1StringView kProfileNameText{"profilestext"};
inline constexpr QLatin1StringView kChooserBackdrop{"di"};
inline constexpr QLatin1StringView kConvertProgress{"convertpos"};
inline constexpr QLatin1StringView kPlayBar{"play_bar"};
inline constexpr QLatin1StringView kPlayProgress{"playpos"};
inline constexpr QLatin1StringView kPlayTimeText{"play_time"};
inline constexpr QLatin1StringView kTotalTimeText{"alltime"};
// Captions beside the combo boxes; they only answer hovering.
inline constexpr QLatin1StringView kAudioStreamLabel{"audio"};
inline constexpr QLatin1StringView kSubtitleLabel{"subtitle"};
inline constexpr QLatin1StringView kVideoSizeLabel{"video_size"};
inline constexpr QLatin1StringView kVideoQualityLabel{"video_quality"};
inline constexpr QLatin1StringView kAudioQualityLabel{"audio_quality"};
inline constexpr QLatin1StringView kChannelsLabel{"channels"};

// --- Click objects of the main form ----------------------------------------
inline constexpr QLatin1StringView kCloseArea{"mainclose"};
inline constexpr QLatin1StringView kMinimizeArea{"mainmin"};
inline constexpr QLatin1StringView kFileMenuArea{"file"};
inline constexpr QLatin1StringView kDvdFileMenuArea{"dvdfile"};  // the file menu of DVD editions
inline constexpr QLatin1StringView kEditMenuArea{"settings"};
inline constexpr QLatin1StringView kActionsMenuArea{"purchase"};
inline constexpr QLatin1StringView kToolsMenuArea{"register"};
inline constexpr QLatin1StringView kHelpMenuArea{"help"};
inline constexpr QLatin1StringView kAddFilesArea{"openfiles"};
inline constexpr QLatin1StringView kAddFolderArea{"openfolder"};
inline constexpr QLatin1StringView kAddDvdArea{"dvdopen"};
inline constexpr QLatin1StringView kAddIfoArea{"ifoopen"};
inline constexpr QLatin1StringView kRemoveArea{"remove"};
inline constexpr QLatin1StringView kClearArea{"clear"};
inline constexpr QLatin1StringView kTitleChapterArea{"chapter"};
inline constexpr QLatin1StringView kProfilesArea{"profiles"};
inline constexpr QLatin1StringView kConvertArea{"converter"};
inline constexpr QLatin1StringView kStopConversionArea{"stopconverter"};
inline constexpr QLatin1StringView kBrowseArea{"browse"};
inline constexpr QLatin1StringView kOpenOutputArea{"open"};
inline constexpr QLatin1StringView kPlayArea{"play"};
inline constexpr QLatin1StringView kPauseArea{"pause"};
inline constexpr QLatin1StringView kStopPlayArea{"stopplay"};
inline constexpr QLatin1StringView kCutterArea{"cutter"};

// --- Objects of the cutter form --------------------------------------------
inline constexpr QLatin1StringView kCutterClose{"cutclose"};
inline constexpr QLatin1StringView kCutPlayBar{"cut_play_bar"};
inline constexpr QLatin1StringView kCutPlayProgress{"cutplaypos"};
inline constexpr QLatin1StringView kCutPlayTimeText{"cut_play_time"};
inline constexpr QLatin1StringView kCutBeginTimeText{"cut_begin_time"};
inline constexpr QLatin1StringView kCutEndTimeText{"cut_end_time"};
inline constexpr QLatin1StringView kCutHintText{"cuthint"};
inline constexpr QLatin1StringView kCutPreviewPlace{"cut_preview"};
inline constexpr QLatin1StringView kCutListPlace{"cut_list"};
inline constexpr QLatin1StringView kCutterBack{"hou"};
inline constexpr QLatin1StringView kCutterPlay{"play"};
inline constexpr QLatin1StringView kCutterPause{"pause"};
inline constexpr QLatin1StringView kCutterStop{"stop"};
inline constexpr QLatin1StringView kCutterForward{"qian"};
inline constexpr QLatin1StringView kCutterSetBegin{"begin"};
inline constexpr QLatin1StringView kCutterSetEnd{"end"};

// --- Popup menus -------------------------------------------------------------
inline constexpr QLatin1StringView kFileMenu{"zm_popup_file"};
inline constexpr QLatin1StringView kDvdFileMenu{"pop_dvd"};
inline constexpr QLatin1StringView kEditMenu{"zm_pop_edit"};
inline constexpr QLatin1StringView kActionsMenu{"zm_pop_actions"};
inline constexpr QLatin1StringView kToolsMenu{"zm_pop_tools"};
inline constexpr QLatin1StringView kHelpMenu{"zm_pop_help"};
inline constexpr QLatin1StringView kBrandHelpMenu{"pop_help"};

// Menu items the program looks up by name. Most names are the item's first
// caption; the two whose caption changes at run time have names of their own.
inline constexpr QLatin1StringView kAddDvdItem{"Add DVD"};
inline constexpr QLatin1StringView kAddIfoFileItem{"Add IFO File"};
inline constexpr QLatin1StringView kPropertiesItem{"Properties"};
inline constexpr QLatin1StringView kRemoveItem{"Remove"};
inline constexpr QLatin1StringView kClearItem{"Clear"};
inline constexpr QLatin1StringView kRenameItem{"Rename"};
inline constexpr QLatin1StringView kSelectAllItem{"Select All"};
inline constexpr QLatin1StringView kUnselectAllItem{"Unselect All"};
inline constexpr QLatin1StringView kConvertItem{"Convert"};
inline constexpr QLatin1StringView kStopItem{"Stop"};
inline constexpr QLatin1StringView kPauseItem{"Pause1"};        // "Pause" or "Continue"
inline constexpr QLatin1StringView kAboutItem{"AboutQuenvo1"};  // "About <edition>"

// --- The profile chooser -----------------------------------------------------
inline constexpr QLatin1StringView kChooserBackdropPanel{"pl_back"};
inline constexpr QLatin1StringView kChooserBackdropImage{"img_back"};
inline constexpr QLatin1StringView kSelectorFooterImage{"img_footer"};

// Panels, one per category; video and audio have two pages each.
inline constexpr QLatin1StringView kVideoPanel1{"pl_video1"};
inline constexpr QLatin1StringView kVideoPanel2{"pl_video2"};
inline constexpr QLatin1StringView kAudioPanel1{"pl_audio1"};
inline constexpr QLatin1StringView kAudioPanel2{"pl_audio2"};
inline constexpr QLatin1StringView kIpodPanel{"pl_ipod"};
inline constexpr QLatin1StringView kIphonePanel{"pl_iphone"};
inline constexpr QLatin1StringView kGphonePanel{"pl_gphone"};
inline constexpr QLatin1StringView kAppleTvPanel{"pl_appletv"};
inline constexpr QLatin1StringView kPspPanel{"pl_psp"};
inline constexpr QLatin1StringView kXboxPanel{"pl_xbox"};
inline constexpr QLatin1StringView kPhonePanel{"pl_phone"};
inline constexpr QLatin1StringView kWindowsMobilePanel{"pl_win"};
inline constexpr QLatin1StringView kPmpPanel{"pl_pmp"};
inline constexpr QLatin1StringView kHdPanel{"pl_hd"};
inline constexpr QLatin1StringView kAnimationPanel{"pl_animation"};
// Today's formats (H.265, AV1, VP9, Opus, FLAC), two pages.
inline constexpr QLatin1StringView kModernPanel1{"pl_modern1"};
inline constexpr QLatin1StringView kModernPanel2{"pl_modern2"};
// Flyouts beside the first video page.
inline constexpr QLatin1StringView kAviFlyout{"pl_avi"};
inline constexpr QLatin1StringView kMpegFlyout{"pl_mpeg"};
inline constexpr QLatin1StringView kMp4Flyout{"pl_mp4"};
inline constexpr QLatin1StringView kMkvFlyout{"pl_mkv"};
// The mp4 and mkv editions' second page of their flyout: today's formats of that kind.
inline constexpr QLatin1StringView kMp4ModernPage{"pl_mp4_modern"};
inline constexpr QLatin1StringView kMkvModernPage{"pl_mkv_modern"};

// Page switches in the strips of the paged panels, named like their pictures.
inline constexpr QLatin1StringView kVideoPage1Switch{"Image94"};
inline constexpr QLatin1StringView kVideoPage2Switch{"Image93"};
inline constexpr QLatin1StringView kAudioPage1Switch{"Image2"};
inline constexpr QLatin1StringView kAudioPage2Switch{"Image5"};
inline constexpr QLatin1StringView kModernPage1Switch{"Image95"};
inline constexpr QLatin1StringView kModernPage2Switch{"Image96"};
inline constexpr QLatin1StringView kMp4Page1Switch{"Image97"};
inline constexpr QLatin1StringView kMp4Page2Switch{"Image98"};
inline constexpr QLatin1StringView kMkvPage1Switch{"Image99"};
inline constexpr QLatin1StringView kMkvPage2Switch{"Image100"};

// Category selectors, named like their pictures; only the video selector's
// pictures are named differently.
inline constexpr QLatin1StringView kVideoSelector{"img_gvideo1"};
inline constexpr QLatin1StringView kVideoSelectorPicture{"img_video1"};
inline constexpr QLatin1StringView kAudioSelector{"img_audio1"};
inline constexpr QLatin1StringView kIpodSelector{"img_ipod"};
inline constexpr QLatin1StringView kIphoneSelector{"img_iphone"};
inline constexpr QLatin1StringView kGphoneSelector{"img_gphone"};
inline constexpr QLatin1StringView kAppleTvSelector{"img_appletv"};
inline constexpr QLatin1StringView kPspSelector{"img_psp"};
inline constexpr QLatin1StringView kXboxSelector{"img_xbox"};
inline constexpr QLatin1StringView kPhoneSelector{"img_phone"};
inline constexpr QLatin1StringView kWindowsMobileSelector{"img_win"};
inline constexpr QLatin1StringView kPmpSelector{"img_pmp"};
inline constexpr QLatin1StringView kHdSelector{"img_hd"};
inline constexpr QLatin1StringView kAnimationSelector{"img_animation"};
inline constexpr QLatin1StringView kModernSelector{"img_modern"};

// --- The edition's settings file ("<edition>.ini") ---------------------------
inline constexpr QLatin1StringView kOutputSection{"output"};
inline constexpr QLatin1StringView kOutputFolderKey{"path"};
inline constexpr QLatin1StringView kProfilesSection{"profiles"};
inline constexpr QLatin1StringView kCategoryKey{"selcetindex"};
inline constexpr QLatin1StringView kProfileKey{"selcetsubindex"};
inline constexpr QLatin1StringView kFinishActionKey{"FinishSelcet"};
// Which page of the video and audio panels was shown last (1: the first).
inline constexpr QLatin1StringView kPlaneSection{"plane"};
inline constexpr QLatin1StringView kPlaneVideoKey{"video"};
inline constexpr QLatin1StringView kPlaneAudioKey{"audio"};
// How many rows a run converts at once: 1, auto, 2, 3 or 4.
inline constexpr QLatin1StringView kRunSection{"run"};
inline constexpr QLatin1StringView kAtOnceKey{"AtOnce"};
inline constexpr QLatin1StringView kKeepHdrKey{"KeepHdr"};

// --- The per-profile choices file ("pro <edition>.ini") ----------------------
// One section per profile number.
inline constexpr QLatin1StringView kChoicesFilePrefix{"pro "};
inline constexpr QLatin1StringView kSizeChoiceKey{"size"};
inline constexpr QLatin1StringView kVideoQualityChoiceKey{"video bitrate"};
inline constexpr QLatin1StringView kAudioQualityChoiceKey{"audio bitrate"};
inline constexpr QLatin1StringView kChannelChoiceKey{"Channel"};

// --- Fields of the properties window -----------------------------------------
inline constexpr QLatin1StringView kDurationField{"ed_duration"};
inline constexpr QLatin1StringView kVideoBitrateField{"ed_videobit"};
inline constexpr QLatin1StringView kVideoFormatField{"ed_videoformat"};
inline constexpr QLatin1StringView kResolutionField{"ed_resolution"};
inline constexpr QLatin1StringView kFrameRateField{"ed_frame"};
inline constexpr QLatin1StringView kAudioFormatField{"ed_audioformat"};
inline constexpr QLatin1StringView kAudioBitrateField{"ed_audiobit"};
inline constexpr QLatin1StringView kSampleRateField{"ed_sample"};
inline constexpr QLatin1StringView kChannelsField{"ed_channels"};
inline constexpr QLatin1StringView kColourField{"ed_colour"};

// --- Properties of the job list view -------------------------------------------
// Rows added while it is set carry check boxes. Qt names properties by C string.
inline constexpr char kCheckBoxesProperty[] = "checkBoxes";

}  // namespace keys
