#pragma once

#include <QString>

#include "app/message_ids.h"

class QWidget;
class SkinSurface;

// What the preview and the cutter, as the window shows them, ask of the window.
class WindowPreviewHost {
  public:
    virtual ~WindowPreviewHost() = default;

    // The main window's skin (its play bar and play time) and the panel the player draws in.
    virtual SkinSurface* Skin() const = 0;
    virtual QWidget* PreviewPanel() const = 0;
    // The play bar's progress image follows its slider.
    virtual void ShowPlayProgress(bool cutter, int position) = 0;
    virtual QString MessageText(Message message) = 0;
    // The preview library is missing or broken.
    virtual void ShowInstallationFault(const QString& text) = 0;
    virtual void ShowHintText(const QString& text) = 0;
    // Shows why the cutter cannot open now, if so, and is true then.
    virtual bool CutCommandRefused() = 0;
    // Takes the output folder box's text as the snapshot's folder; false (and said so) when
    // the box is empty.
    virtual bool SettleOutputFolder() = 0;
    // A row's cut marks changed: its estimate and the list's journal follow.
    virtual void CutsChanged() = 0;
    virtual void UpdateCommandStates() = 0;
};
