#pragma once

#include <QString>

#include "preview/preview_state.h"
#include "settings/settings.h"

// The state the main window shares with every part of the program. It lives
// as long as the window and is touched only on the window thread.
struct MainState : PreviewState {
    QString EditionName;    // the name the program was started under
    QString ProgramFolder;  // folder of the program, no trailing separator
    QString EncoderPath;    // ProgramFolder + "/register.dat"
    bool Converting = false;
    int CurrentCategory = -1;
    int CurrentProfile = -1;
    QString OutputFolder;
    RunEndAction FinishAction = RunEndAction::Nothing;
    int AtOnce = 1;       // rows a run converts at once: 1..4, or 0 for Auto
    bool KeepHdr = true;  // HDR sources stay HDR in the H.265, AV1 and VP9 profiles
    bool PlaneVideo = false;
    bool PlaneAudio = false;
};
