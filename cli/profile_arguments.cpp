/*
 * Turns the profile and choice texts of the command line into a selected profile and selected list
 * entries. ResolveProfile maps a --profile text to a table number, SelectProfileForRow fills a
 * fresh ProfileState from the option file in the program folder, and ApplyChoiceArguments then
 * marks entries in that state's lists. Words are compared through Comparable, and quality words
 * count only by their position among QualityStepNames.
 */
#include "cli/profile_arguments.h"

#include "keys/ui_keys.h"
#include "profiles/profile_table.h"

namespace {

// Loose comparison: × becomes x, whitespace runs shrink to one space, the ends are trimmed and
// letters go lower case. "1280 × 720 " and "1280 x 720" match, but "1280x720" matches neither,
// because inner spaces stay.
QString Comparable(QString text) {
    text.replace(QChar(0x00D7), QLatin1Char('x'));
    return text.simplified().toLower();
}

// The size part of a list entry is everything before the first bracket: "640x480 (4:3)" gives
// "640x480".
QString SizeOfEntry(const QString& entry) {
    const int bracket = entry.indexOf(QLatin1Char('('));
    return (bracket >= 0 ? entry.left(bracket) : entry).trimmed();
}

// Index of the list entry a quality word names, or -1.
// The words --video-quality and --audio-quality take for the five steps.
const QStringList kShort = {QStringLiteral("higher"), QStringLiteral("high"),
                            QStringLiteral("normal"), QStringLiteral("low"),
                            QStringLiteral("lower")};

// A step word counts only where the list holds that step at the same position as in
// QualityStepNames. "high" is step 1, so it gives 1 when list.items[1] is that step's name and -1
// otherwise, even if the name sits elsewhere in the list. "original" gives the position of
// originalEntry, or -1 when the list lacks it.
int QualityIndex(const QString& word, const ChoiceList& list, const QString& originalEntry) {
    const QString wanted = Comparable(word);
    if (wanted == QLatin1String("original"))
        return static_cast<int>(list.items.indexOf(originalEntry));
    const QStringList steps = QualityStepNames();
    for (int i = 0; i < steps.size(); ++i)
        if (wanted == kShort[i] || wanted == Comparable(steps[i]))
            return i < list.items.size() && list.items[i] == steps[i] ? i : -1;
    return -1;
}

QString Listed(const ChoiceList& list) {
    return list.items.join(QLatin1String(", "));
}

// The words a quality option takes for a list's entries, as it takes them.
QString AcceptedQualities(const ChoiceList& list, const QString& originalEntry) {
    QStringList words;
    const QStringList steps = QualityStepNames();
    for (int i = 0; i < list.items.size(); ++i) {
        // Entries that are neither the original nor a step in its own position are left out,
        // because QualityIndex would refuse them too.
        if (list.items[i] == originalEntry)
            words << QStringLiteral("original");
        else if (i < steps.size() && list.items[i] == steps[i])
            words << kShort[i];
    }
    return words.join(QLatin1String(", "));
}

}  // namespace

// Trimmed text that parses as an integer is always taken as a number, never as a name. It is valid
// when ProfileNameOf gives it a name. Any other text is compared with the name of every named
// profile.
std::optional<int> ResolveProfile(const QString& text, QString* error) {
    bool isNumber = false;
    const int n = text.trimmed().toInt(&isNumber);
    if (isNumber) {
        if (!ProfileNameOf(n).isEmpty())
            return n;
        *error = QStringLiteral("there is no profile %1 (see --list-profiles)").arg(text.trimmed());
        return std::nullopt;
    }
    QList<int> matches;
    for (int number : NamedProfileNumbers())
        if (Comparable(ProfileNameOf(number)) == Comparable(text))
            matches << number;
    if (matches.size() == 1)
        return matches.first();
    if (matches.isEmpty()) {
        *error = QStringLiteral("no profile is named \"%1\" (see --list-profiles)").arg(text);
    } else {
        QStringList numbers;
        for (int number : matches)
            numbers << QString::number(number);
        *error = QStringLiteral("profiles %1 are all named \"%2\": give the number")
                     .arg(numbers.join(QLatin1String(", ")), text);
    }
    return std::nullopt;
}

bool SelectProfileForRow(ProfileState& state, int n, const QString& programFolder, bool dvdEdition,
                         const std::optional<SourceValues>& source, QString* error) {
    // The state is reset first so nothing from an earlier selection carries over, and the option
    // file is read from the program folder.
    state = ProfileState();
    SelectionContext context;
    context.optionFilePath = programFolder + QLatin1Char('/') + keys::kProfileOptionFile;
    context.dvdEdition = dvdEdition;
    context.source = source;
    return SelectProfile(state, n, context, error);
}

// Applies the size, video, audio and channels in that order and stops at the first that fails.
// Entries selected before the failure stay selected in state.
bool ApplyChoiceArguments(const ChoiceArguments& arguments, ProfileState& state, QString* error) {
    QualityChoices& c = state.choices;
    const int n = state.selectedProfile;
    if (!arguments.size.isEmpty()) {
        int index = -1;
        // The first matching entry wins. "original" matches only the kOriginalSize entry; any
        // other entry is compared by its size part alone, so the bracketed text after a size need
        // not be typed.
        for (int i = 0; i < c.size.items.size() && index < 0; ++i) {
            const QString& entry = c.size.items[i];
            const bool original = entry == kOriginalSize;
            if ((original && Comparable(arguments.size) == QLatin1String("original")) ||
                (!original && Comparable(SizeOfEntry(entry)) == Comparable(arguments.size)))
                index = i;
        }
        if (!c.size.enabled || index < 0) {
            *error = c.size.enabled
                         ? QStringLiteral("profile %1 has no size %2; its sizes: %3")
                               .arg(n)
                               .arg(arguments.size, Listed(c.size))
                         : QStringLiteral("profile %1 has no picture size to choose").arg(n);
            return false;
        }
        c.size.selected = index;
    }
    const auto quality = [&](const QString& word, ChoiceList& list, const QString& original,
                             const char* what) {
        if (word.isEmpty())
            return true;
        const int index = list.enabled ? QualityIndex(word, list, original) : -1;
        if (index < 0) {
            *error = list.enabled
                         ? QStringLiteral("profile %1 has no %2 quality \"%3\"; its steps: %4")
                               .arg(n)
                               .arg(QLatin1String(what), word, AcceptedQualities(list, original))
                         : QStringLiteral("profile %1 has no %2 quality to choose")
                               .arg(n)
                               .arg(QLatin1String(what));
            return false;
        }
        list.selected = index;
        return true;
    };
    if (!quality(arguments.videoQuality, c.video, kOriginalVideo, "video") ||
        !quality(arguments.audioQuality, c.audio, kOriginalAudio, "audio"))
        return false;
    if (!arguments.channels.isEmpty()) {
        // Only mono or 1 and stereo or 2 are taken, as entries 0 and 1. A list with a single entry
        // therefore refuses stereo.
        const QString wanted = Comparable(arguments.channels);
        const int index = wanted == QLatin1String("mono") || wanted == QLatin1String("1")     ? 0
                          : wanted == QLatin1String("stereo") || wanted == QLatin1String("2") ? 1
                                                                                              : -1;
        if (index < 0 || !c.channel.enabled || index >= c.channel.items.size()) {
            *error = c.channel.enabled
                         ? QStringLiteral("--channels takes mono or stereo, not \"%1\"")
                               .arg(arguments.channels)
                         : QStringLiteral("profile %1 has no channels to choose").arg(n);
            return false;
        }
        c.channel.selected = index;
    }
    return true;
}
