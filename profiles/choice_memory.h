#pragma once

#include <QString>
#include <optional>

#include "profiles/quality_choices.h"
#include "profiles/source_values.h"

// Where the per-profile choices live ("pro <EditionTitle>.ini" in the
// program; its keys are in keys/ui_keys.h). The application implements it
// over its ini file class; the profile logic only needs integers by section
// and key.
class ChoiceStore {
  public:
    virtual ~ChoiceStore() = default;
    virtual int ReadInteger(const QString& section, const QString& key, int def) const = 0;
    virtual void WriteInteger(const QString& section, const QString& key, int value) = 0;
};

// List indexes used when a profile's section lacks a key. Audio-only
// profiles (and fillers) have no size or video default (-1).
struct ChoiceDefaults {
    int size = -1;
    int video = -1;
    int audio = 2;
    int channel = 1;
};
ChoiceDefaults DefaultChoicesOf(int profile, bool dvdEdition);

// Writes the selected indexes of profile's lists into its section. Profiles
// 33, 40, 45, 59, 131, fillers and 0 (nothing selected yet) write nothing;
// the other audio-only profiles write only the audio and channel keys.
void RememberChoices(ChoiceStore& store, int profile, const QualityChoices& choices);

// Reads profile's section with the defaults and selects the entries. A
// default that means the source's own quality, in a list without that entry
// (".mp4" profiles), becomes the quality step nearest the source's rate, or
// "Normal" without a source.
void RestoreChoices(const ChoiceStore& store, int profile, bool dvdEdition,
                    const std::optional<SourceValues>& source, QualityChoices& choices);
