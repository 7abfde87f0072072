#pragma once

#include <QString>
#include <memory>

#include "app/main_window.h"
#include "app/source_adder.h"
#include "app/window_run.h"
#include "tests/gui/support/recording_seams.h"
#include "tests/gui/support/test_program_folder.h"

// A main window started from a test program folder under an edition's name,
// with message boxes and desktop calls recorded instead of shown.
struct WindowSession {
    RecordingPrompts prompts;
    RecordingDesktop desktop;
    std::unique_ptr<MainWindow> window;
    bool started = false;
};

// Creates the window and runs its start-up; started tells whether that
// succeeded. With show, the window is also shown and exposed.
std::unique_ptr<WindowSession> StartWindow(const TestProgramFolder& folder, const QString& edition,
                                           bool show = false);

// Waits until the window has read every file it was given and added their rows; false
// when it still was adding after ms.
bool WaitForAdding(MainWindow& window, int ms = 120000);

// Drops local files or folders onto the window over its job list, the way
// the window system delivers a drop; false when the window refused it.
bool DropPaths(MainWindow& window, const QStringList& paths);
