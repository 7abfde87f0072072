#pragma once

#include <QString>

class DesktopActions;
class UserPrompts;

// What the main window needs from outside: how it was started and the seams to the
// desktop and to message boxes.
struct MainWindowContext {
    QString argv0;          // the name the program was started under
    QString programFolder;  // where the data files live
    DesktopActions* desktop = nullptr;
    UserPrompts* prompts = nullptr;
};
