#include "profiles/profile_selection.h"

#include "profiles/option_file.h"
#include "profiles/profile_table.h"

namespace {

const QString kMp4 = QStringLiteral(".mp4");

// Stands in when no store is given: every key reads as its default.
class DefaultsOnlyStore : public ChoiceStore {
  public:
    int ReadInteger(const QString&, const QString&, int def) const override { return def; }
    void WriteInteger(const QString&, const QString&, int) override {}
};

void ApplyBitrateLine(ProfileState& state, int n, const QString& line, bool dvdEdition) {
    QualityChoices& c = state.choices;
    if (IsDiscProfile(n)) {
        c.video.enabled = false;
        c.audio.enabled = false;
        c.channel.enabled = false;
        // PAL/NTSC stays a choice even after an audio profile disabled the list.
        c.size.enabled = true;
        return;
    }
    c.video.enabled = true;
    c.audio.enabled = true;
    c.channel.enabled = true;

    const bool noVideo = line == QLatin1String("*") && c.size.items.size() == 1;
    if (!noVideo) {
        // Drop "No Video" before the source-value entries are checked, so that
        // they are judged on the real end of the list and never doubled.
        c.video.RemoveAll(kNoVideo);
    }

    if (IsLosslessAudioProfile(n)) {
        // The sound is kept whole: there is no audio quality to choose.
        c.audio.enabled = false;
    }
    if (IsModernProfile(n)) {
        // Left over from a general profile; they mean nothing here.
        c.video.RemoveLastIf(kOriginalVideo);
        c.audio.RemoveLastIf(kOriginalAudio);
    }
    if (IsGeneralVideoProfile(n)) {
        if (state.OutputExtension() == kMp4) {
            c.video.RemoveLastIf(kOriginalVideo);
            c.audio.RemoveLastIf(kOriginalAudio);
        } else if (!dvdEdition) {
            if (!c.video.EndsWith(kOriginalVideo)) {
                c.video.Append(kOriginalVideo);
            }
            if (!c.audio.EndsWith(kOriginalAudio)) {
                c.audio.Append(kOriginalAudio);
            }
        }
    }

    if (noVideo) {
        state.videoBitrateSlots[0] = QStringLiteral("*");
        if (!c.video.EndsWith(kNoVideo)) {
            c.video.Append(kNoVideo);
        }
        c.video.selected = static_cast<int>(c.video.items.size()) - 1;
        c.size.enabled = false;
        c.video.enabled = false;
        return;
    }
    c.size.enabled = true;
    c.video.enabled = true;
    // First token is the lowest quality (slot 4); tokens past the fifth have
    // no slot and are ignored.
    const QStringList tokens = SplitOptionLine(line);
    const int count = qMin<int>(static_cast<int>(tokens.size()), 5);
    for (int i = 0; i < count; ++i) {
        state.videoBitrateSlots[4 - i] = tokens[i];
    }
}

}  // namespace

QString ProfileState::OutputExtension() const {
    return OutputExtensionOf(displayName);
}

void FillSizeList(ChoiceList& size, int n, const QString& sizeLine, const QString& extension) {
    size.Clear();
    for (const QString& token : SplitOptionLine(sizeLine)) {
        size.Append(token);
    }
    if (IsDiscProfile(n)) {
        size.Clear();
        size.Append(kPal);
        size.Append(kNtsc);
    }
    if (IsGeneralVideoProfile(n) && size.items.size() > 1) {
        if (extension != kMp4 && n <= 111) {
            size.Append(kOriginalSize);
        } else {
            size.RemoveLastIf(kOriginalSize);
        }
    }
    if (size.items.isEmpty()) {
        size.Append(kNoVideo);
        size.selected = 0;
    }
}

bool SelectProfile(ProfileState& state, int n, const SelectionContext& context, QString* error) {
    const QString name = ProfileNameOf(n);
    if (!name.isEmpty()) {
        state.displayName = name;
    }
    if (context.store) {
        RememberChoices(*context.store, state.selectedProfile, state.choices);
    }

    ProfileBlock block;
    if (!ReadProfileBlock(context.optionFilePath, n, &block, error)) {
        return false;
    }
    if (block.sizeLine) {
        FillSizeList(state.choices.size, n, *block.sizeLine, state.OutputExtension());
    }
    if (block.bitrateLine) {
        ApplyBitrateLine(state, n, *block.bitrateLine, context.dvdEdition);
    }
    if (block.encoderOptions) {
        state.encoderOptions = *block.encoderOptions;
    }
    if (context.store) {
        RestoreChoices(*context.store, n, context.dvdEdition, context.source, state.choices);
    } else {
        RestoreChoices(DefaultsOnlyStore(), n, context.dvdEdition, context.source, state.choices);
    }
    state.selectedProfile = n;
    return true;
}
