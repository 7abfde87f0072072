#pragma once

#include <QString>
#include <array>
#include <optional>

#include "profiles/choice_memory.h"
#include "profiles/quality_choices.h"
#include "profiles/source_values.h"

// Everything a profile selection leaves behind for the estimates and the
// command line.
struct ProfileState {
    QString displayName;                       // kept when a filler is selected
    std::array<QString, 5> videoBitrateSlots;  // kbit/s, index 0 best; "*" in 0: no video
    QString encoderOptions;                    // option fragment of the profile's block
    int selectedProfile = 0;                   // 0 before the first selection
    QualityChoices choices;

    QString OutputExtension() const;
};

struct SelectionContext {
    QString optionFilePath;  // "profiles.pop" in the program folder
    bool dvdEdition = false;
    ChoiceStore* store = nullptr;
    // The row whose quality a "keep the source's quality" default stands
    // for, when the list has one.
    std::optional<SourceValues> source;
};

// Makes profile n current: takes its name, remembers the previous profile's
// choices, fills the lists from block n of the option file and restores n's
// choices. When the option file cannot be read, returns false with a message
// naming it; the lists and selectedProfile stay as they were.
bool SelectProfile(ProfileState& state, int n, const SelectionContext& context, QString* error);

// Fills the size list from a size line (the disc profiles get "PAL"/"NTSC").
void FillSizeList(ChoiceList& size, int n, const QString& sizeLine, const QString& extension);
