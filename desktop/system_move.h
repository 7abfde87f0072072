#pragma once

class QWidget;

// Hands a move of the window to the window system, as its own title bar
// would: the only way a window moves under Wayland, and the usual one under
// X11. False where the platform refuses; the caller then moves the window
// itself, following the pointer.
bool StartSystemMove(QWidget* window);
