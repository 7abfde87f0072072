#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

class MainWindow;
class RecordingPrompts;
class SessionHolds;
class SessionWorld;

// One thing a user does in the window, by pointer or by keyboard. What it acts on is
// picked from arg when it runs (row arg % rows, the arg-th profile cell showing, ...), so
// that a list of actions stays meaningful when some of them are cut out of it.
struct SessionAction {
    enum Kind {
        AddFiles,       // arg: which sources (bit mask), by button or Ctrl+O
        AddFolder,      // the folder chooser opens; a later action answers it
        AddDvd,         // the same for a disc folder
        AddIfo,         // an IFO file of the disc through the file chooser
        Drop,           // files, a folder or the disc dropped on the list
        TitleChapter,   // titles or chapters of the disc rows
        SelectRow,      // a click on a row, or the arrows in the list
        ToggleCheck,    // Space on the current row
        CheckAll,       // Ctrl+A, or Ctrl+Shift+A
        Rename,         // F2, a name typed, Enter or Escape
        Remove,         // the button or Delete
        Clear,          // the button or Ctrl+Delete
        ChooseProfile,  // the chooser opened, a category, a cell clicked (or Escape)
        ChangeChoice,   // size, qualities, channels, audio track or subtitle
        TypeOutput,     // a folder typed into the output box, Enter
        Convert,        // the button or Ctrl+Enter
        PauseRun,       // the button or Ctrl+P
        StopRun,        // the button or Ctrl+.
        Play,
        PausePreview,  // the pause area or Space
        StopPreview,
        Step,     // back or forward, by button or arrow key
        DragBar,  // the play bar dragged to arg's place
        Snapshot,
        OpenCutter,
        Properties,   // Alt+Enter or the File menu
        Settings,     // the button or Ctrl+,
        Menu,         // a menu of the title bar opened
        Keys,         // Tab, Space, Enter, Escape or an arrow to whatever has the focus
        CloseWindow,  // arg's low bit: the answer to "stop it and quit?"
        Wait,         // arg % 2500 ms with nothing done
        Hold,         // a job's end, an output check or a busy window held (SessionHolds)
        KindCount
    };
    Kind kind = Wait;
    uint32_t arg = 0;
    int delayMs = 0;  // how long after the previous action this one comes

    QString Text() const;  // "Clear:17@120"
    static std::optional<SessionAction> FromText(const QString& text);
};

using SessionActions = std::vector<SessionAction>;

QString ActionsText(const SessionActions& actions);
std::optional<SessionActions> ActionsFromText(const QString& text);
// count actions drawn from seed: weighted kinds, args and delays.
SessionActions RandomActions(uint64_t seed, int count);

struct ActionTarget {
    MainWindow& window;
    RecordingPrompts& prompts;
    const SessionWorld& world;
    SessionHolds* holds = nullptr;
};

// Does the action as a user would. While a dialog, the cutter or a menu is open, a user
// can only answer it: the action then answers it instead (arg decides how). Returns what
// it did, for the session's log.
QString PerformAction(ActionTarget& target, const SessionAction& action);
