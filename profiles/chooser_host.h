#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

// What the profile chooser needs from the window it lives in. The chooser
// owns its widgets; the window owns the shared state, the skin object "di",
// the preview panel, message boxes and the profile selection itself.
class ChooserHost {
  public:
    virtual ~ChooserHost() = default;

    virtual int CurrentProfile() const = 0;
    virtual void SetCurrentProfile(int n) = 0;
    virtual int CurrentCategory() const = 0;
    virtual void SetCurrentCategory(int category) = 0;
    // The profile whose options are loaded; the chooser opens at it.
    virtual int SelectedProfile() const = 0;
    virtual bool PlaneVideo() const = 0;
    virtual void SetPlaneVideo(bool firstPage) = 0;
    virtual bool PlaneAudio() const = 0;
    virtual void SetPlaneAudio(bool firstPage) = 0;

    virtual bool Converting() const = 0;
    virtual bool Previewing() const = 0;
    virtual QString EditionName() const = 0;
    virtual QString ProgramFolder() const = 0;

    // Placement read from the layout file.
    virtual int FlyoutOffset() const = 0;
    virtual QPoint PanelPosition() const = 0;     // common left/top of every panel
    virtual QPoint SelectorPosition() const = 0;  // left/top of the selector column

    // The skin's backdrop object: visibility and rectangle, redrawn at once.
    virtual void SetBackdrop(bool visible, const QRect& rect) = 0;
    virtual void ShowPreviewPanel(bool visible) = 0;
    // The warning that the chooser cannot open while a conversion runs.
    virtual void RefuseDuringConversion() = 0;
    // A profile cell (or clickable filler) was clicked; the chooser is closed.
    virtual void ProfileClicked(int n) = 0;
};
