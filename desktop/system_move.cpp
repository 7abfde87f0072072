/*
 * Starts a window-system move of the widget's top-level window; false for a null widget or no
 * handle.
 */
#include "desktop/system_move.h"

#include <QWidget>
#include <QWindow>

bool StartSystemMove(QWidget* window) {
    QWindow* handle = window ? window->window()->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}
