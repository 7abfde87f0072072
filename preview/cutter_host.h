#pragma once

#include <QRect>
#include <QString>

// What the cutter window needs from the program's skin: the cutter form's
// objects by name ("cut_begin_time", "cut_end_time", "cut_play_time",
// "cut_play_bar", "cuthint", and the places "cut_preview" and "cut_list").
class CutterHost {
  public:
    virtual ~CutterHost() = default;
    virtual QRect CutterObjectRect(const QString& object) const = 0;
    virtual void SetCutterText(const QString& object, const QString& text) = 0;
    virtual QString CutterText(const QString& object) const = 0;
    // The bar's slider and its progress picture (0..10000), and whether it takes the mouse.
    virtual void SetCutterBar(int position) = 0;
    virtual void SetCutterBarEnabled(bool enabled) = 0;
    // The rows' cuts changed: the size estimates follow.
    virtual void CutsChanged() = 0;
};
