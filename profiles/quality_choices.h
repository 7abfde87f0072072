#pragma once

#include <QString>
#include <QStringList>

// Texts of the special list entries, exactly as the user sees them.
inline const QString kNoVideo = QStringLiteral("No Video");
inline const QString kPal = QStringLiteral("PAL");
inline const QString kNtsc = QStringLiteral("NTSC");
inline const QString kOriginalSize = QStringLiteral("The original width and height");
inline const QString kOriginalVideo = QStringLiteral("The Original Video Quliay");
inline const QString kOriginalAudio = QStringLiteral("The Original Audio Quliay");

// Quality steps shared by the video and audio lists, index 0 best.
QStringList QualityStepNames();

// One drop-down list as the main window shows it. The window mirrors these
// into its combo boxes; keeping them here lets the rules run without a window.
struct ChoiceList {
    QStringList items;
    int selected = -1;  // -1: nothing selected
    bool enabled = true;

    QString ShownText() const;
    bool EndsWith(const QString& text) const;
    void Clear();
    void Append(const QString& text);
    // Removes the last entry when it equals text; a removed selection is lost.
    void RemoveLastIf(const QString& text);
    // Removes every entry equal to text.
    void RemoveAll(const QString& text);
    // Selects index; an index beyond the list selects the last entry and a
    // negative one the first, so a non-empty list always has a selection.
    void Select(int index);
};

// The four choice lists of a profile: frame size, video quality, audio
// quality and channels.
struct QualityChoices {
    QualityChoices();

    ChoiceList size;
    ChoiceList video;
    ChoiceList audio;
    ChoiceList channel;  // "Mono", "Stereo"
};
