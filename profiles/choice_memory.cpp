#include "profiles/choice_memory.h"

#include <initializer_list>

#include "keys/ui_keys.h"
#include "profiles/estimates.h"
#include "profiles/profile_table.h"

namespace {

bool In(int n, std::initializer_list<int> values) {
    for (int v : values) {
        if (v == n) {
            return true;
        }
    }
    return false;
}

bool Between(int n, int low, int high) {
    return n >= low && n <= high;
}

// Profiles whose choices are kept to themselves: nothing is written back.
bool WritesNothing(int profile) {
    return profile < kFirstProfile || profile > kLastProfile || IsFillerNumber(profile) ||
           In(profile, {33, 40, 45, 59, 131});
}

}  // namespace

ChoiceDefaults DefaultChoicesOf(int profile, bool dvdEdition) {
    const int n = profile;
    ChoiceDefaults d;
    if (IsAudioOnlyProfile(n) || IsFillerNumber(n) || n < kFirstProfile || n > kLastProfile) {
        return d;
    }
    // The general video lists carry the source-value entries only outside DVD
    // editions, which is why their defaults differ (index 5 is that entry).
    const int generalQuality = dvdEdition ? 2 : 5;
    if (n == 1 || IsDiscProfile(n)) {
        d.size = 0;
        d.video = generalQuality;
        d.audio = generalQuality;
    } else if (In(n, {2, 3, 5, 6, 10, 11, 12, 13}) || Between(n, 102, 108) ||
               Between(n, 125, 131)) {
        // 131 is never written back; reading it like its neighbours in every
        // edition still gives its lists a selection.
        d.size = 4;
        d.video = generalQuality;
        d.audio = generalQuality;
    } else if (n == 4 || n == 110) {
        d.size = dvdEdition ? 2 : 5;
        d.video = generalQuality;
        d.audio = generalQuality;
    } else if (n == 7 || n == 14) {
        d.size = 1;
        d.video = generalQuality;
        d.audio = generalQuality;
    } else if (In(n, {8, 9, 111})) {
        d.size = 2;
        d.video = generalQuality;
        d.audio = generalQuality;
    } else if (In(n, {55, 58, 68}) || Between(n, 61, 66) || Between(n, 91, 97)) {
        d.size = 2;
        d.video = 2;
    } else if (In(n, {69, 77, 89}) || Between(n, 83, 85)) {
        d.size = 1;
        d.video = 2;
    } else if (n == 99 || n == 100) {
        d.size = 4;
        d.video = 2;
    } else if (Between(n, 118, 123)) {
        d.size = dvdEdition ? 2 : 5;
        d.video = 2;
    } else if (Between(n, 133, 139)) {
        d.size = 2;  // 1280x720
        d.video = 2;
    } else {
        // 27..32, 34..39, 41..44, 46..51, 53, 54, 56, 57, 60, 70, 72, 73, 75,
        // 76, 78, 79, 81, 86..88, 115, 116
        d.size = 0;
        d.video = 2;
    }
    return d;
}

void RememberChoices(ChoiceStore& store, int profile, const QualityChoices& choices) {
    if (WritesNothing(profile)) {
        return;
    }
    const QString section = QString::number(profile);
    if (!IsAudioOnlyProfile(profile)) {
        store.WriteInteger(section, keys::kSizeChoiceKey, choices.size.selected);
        store.WriteInteger(section, keys::kVideoQualityChoiceKey, choices.video.selected);
    }
    store.WriteInteger(section, keys::kAudioQualityChoiceKey, choices.audio.selected);
    store.WriteInteger(section, keys::kChannelChoiceKey, choices.channel.selected);
}

void RestoreChoices(const ChoiceStore& store, int profile, bool dvdEdition,
                    const std::optional<SourceValues>& source, QualityChoices& choices) {
    const QString section = QString::number(profile);
    const ChoiceDefaults d = DefaultChoicesOf(profile, dvdEdition);
    // Fillers have no choices of their own; they behave like audio-only
    // profiles here so that the size and video lists keep "No Video".
    const bool audioOnly = IsAudioOnlyProfile(profile) || d.size < 0;
    // Index 5 is the source-value entry. Where the list has none, selecting
    // past its end would land on the worst quality, the opposite of keeping
    // the source's: take the step nearest the source's rate instead.
    constexpr int kSourceValueIndex = 5;
    auto lacksSourceEntry = [](int index, const ChoiceList& list) {
        return index == kSourceValueIndex && list.items.size() <= kSourceValueIndex;
    };
    if (!audioOnly) {
        choices.size.Select(store.ReadInteger(section, keys::kSizeChoiceKey, d.size));
        int video = d.video;
        if (lacksSourceEntry(video, choices.video))
            video = source ? NearestVideoQuality(profile, choices.size.ShownText(), *source) : 2;
        choices.video.Select(store.ReadInteger(section, keys::kVideoQualityChoiceKey, video));
    }
    int audio = d.audio;
    if (lacksSourceEntry(audio, choices.audio))
        audio = source ? NearestAudioQuality(*source) : 2;
    choices.audio.Select(store.ReadInteger(section, keys::kAudioQualityChoiceKey, audio));
    choices.channel.Select(store.ReadInteger(section, keys::kChannelChoiceKey, d.channel));
}
