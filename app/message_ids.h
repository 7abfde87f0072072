#pragma once

// The lines of the message catalogue (language.info) the program shows, by
// what they are for. The numbers are line numbers of the file.
enum class Message {
    // Hover texts, shown in the hint line.
    HoverAddDvd = 1,
    HoverAddIfo = 2,
    HoverProfiles = 3,
    HoverAudioStream = 4,
    HoverSubtitle = 5,
    HoverVideoSize = 6,
    HoverVideoQuality = 7,
    HoverAudioQuality = 8,
    HoverChannels = 9,
    HoverPlay = 10,
    HoverPause = 11,
    HoverStopPlay = 12,
    HoverPlayBar = 13,
    HoverPlayTime = 14,
    HoverTitleChapter = 15,
    HoverCutter = 16,
    HoverStartConversion = 17,
    HoverStopConversion = 18,
    HoverBrowseOutput = 19,
    HoverOpenOutput = 20,
    HoverAddFolder = 21,
    HoverAddFiles = 22,
    HoverRemove = 23,
    HoverClear = 24,
    // The resting hint line, followed by the edition's title.
    RestingHint = 25,
    // Boxes.
    RefusedDuringConversion = 26,
    RefusedDuringPreview = 27,
    CutNeedsTitleView = 28,
    ConfirmClear = 29,
    NoRowSelected = 30,
    EditionInfoMissing = 31,
    AddDvdCaption = 32,
    NoDvdStructure = 33,
    NoIfoRows = 34,
    ChooseOutputCaption = 37,
};

// The last of the texts that belong in the hint line.
constexpr int kLastHintMessage = static_cast<int>(Message::RestingHint);
