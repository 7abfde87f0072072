#pragma once

class JobList;
class QWidget;
class UserPrompts;
struct MainState;

// What the main window gives each part it owns, besides the part's own host: the window as
// a widget (the part's parent, and the parent of the message boxes it shows), the state the
// window shares, its job list and the message boxes.
struct PartContext {
    QWidget& window;
    MainState& state;
    JobList& jobs;
    UserPrompts& prompts;
};
