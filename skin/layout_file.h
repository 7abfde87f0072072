#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

class IniFile;

// One control placed by Skin.ini, in the order the file's table applies them.
struct ControlPlacement {
    QString name;                 // the section, which is the control's name
    std::optional<QRect> rect;    // absent: the control keeps its designed place
    bool setsHeight = true;       // combo boxes take left, top and width only
    bool loadsBitmaps = false;    // image buttons load name.bmp, nameon.bmp, nameD.bmp
    std::optional<bool> visible;  // absent: visibility is left alone
};

struct LayoutPlan {
    QList<ControlPlacement> controls;
    int flyoutOffset = 6;  // Leftmoveint/Leftmoveint
    QRect panel1;          // Panel1: left and top (size kept)
    QRect chooser;         // pl_main: left and top
    int panelLeft = 6;     // pl_main/plleft
    int panelTop = 6;      // pltop/pltop
};

// Reads the layout file into a plan; missing keys give their defaults and
// values that are not numbers count as missing.
LayoutPlan ReadLayoutPlan(const IniFile& ini);
