/*
 * Keeps each drop-down as a list of entries with a selected index that the editing methods hold at
 * -1 or inside the list, shifting or dropping it as entries go. QualityChoices starts the video
 * and audio lists on the shared quality steps and the channel list on Stereo.
 */
#include "profiles/quality_choices.h"

QStringList QualityStepNames() {
    return {QStringLiteral("Higher Quality"), QStringLiteral("High Quality"),
            QStringLiteral("Normal"), QStringLiteral("Low Quality"),
            QStringLiteral("Lower Quality")};
}

QString ChoiceList::ShownText() const {
    if (selected < 0 || selected >= items.size()) {
        return QString();
    }
    return items[selected];
}

bool ChoiceList::EndsWith(const QString& text) const {
    return !items.isEmpty() && items.last() == text;
}

void ChoiceList::Clear() {
    items.clear();
    selected = -1;
}

void ChoiceList::Append(const QString& text) {
    items.append(text);
}

void ChoiceList::RemoveLastIf(const QString& text) {
    if (!EndsWith(text)) {
        return;
    }
    items.removeLast();
    // Once the last entry is gone, a selection that pointed at it equals the new size, so it is
    // cleared rather than left past the end.
    if (selected >= items.size()) {
        selected = -1;
    }
}

void ChoiceList::RemoveAll(const QString& text) {
    // Walking backwards keeps the indexes still to visit valid after each removal; with
    // "A","X","B" selected at 2, removing "X" at 1 moves the selection to 1 so "B" stays shown.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (items[i] != text) {
            continue;
        }
        items.removeAt(i);
        if (selected == i) {
            selected = -1;
        } else if (selected > i) {
            --selected;
        }
    }
}

void ChoiceList::Select(int index) {
    if (items.isEmpty()) {
        selected = -1;
    } else if (index < 0) {
        selected = 0;
    } else if (index >= items.size()) {
        selected = static_cast<int>(items.size()) - 1;
    } else {
        selected = index;
    }
}

QualityChoices::QualityChoices() {
    video.items = QualityStepNames();
    audio.items = QualityStepNames();
    channel.items = {QStringLiteral("Mono"), QStringLiteral("Stereo")};
    // Index 1 is "Stereo".
    channel.selected = 1;
}
