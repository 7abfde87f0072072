#pragma once

#include <QHash>
#include <QString>

#include "skin/skin_progress_bar.h"

class ImageButton;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTreeWidget;
class QWidget;
class SkinObject;
class SkinSurface;

// The controls of the main window: the skin surface with the objects the window writes
// to, and the widgets placed over it by the layout file. All belong to the window.
struct WindowControls {
    SkinSurface* skin = nullptr;
    SkinObject* hint = nullptr;
    SkinObject* profilesText = nullptr;
    SkinObject* playBar = nullptr;
    SkinObject* chooserBackdrop = nullptr;
    SkinProgressBar convertBar;
    SkinProgressBar playBarProgress;
    SkinProgressBar cutBarProgress;
    QHash<QString, ImageButton*> buttons;
    QHash<QString, QComboBox*> combos;
    QHash<QString, QMenu*> menus;
    QTreeWidget* jobView = nullptr;
    QLineEdit* outputEdit = nullptr;
    QFrame* previewPanel = nullptr;
    QWidget* spareLayoutPanel = nullptr;
    QWidget* profileArea = nullptr;
    QWidget* appNamePanel = nullptr;
    QLabel* appNameImage = nullptr;
    QLabel* profileIcon = nullptr;
};
