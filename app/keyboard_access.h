// The keyboard's way into the main window and the cutter, and the names screen readers give
// their controls.
#pragma once

class MainWindow;

// Once the skin and the layout are in place: shortcuts for the menu commands (shown in the
// menus), Add Files and Add Folder, the preview's and the cutter's keys, keyboard stops for
// the skin's click areas, the Tab order, and accessible names and descriptions.
void InstallKeyboardAccess(MainWindow& window);

// The preview's keys (Space, Left, Right) act only while a preview runs, so that otherwise
// they keep their usual meaning for the focused control.
void UpdatePreviewKeys(MainWindow& window);
