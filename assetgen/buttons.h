#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// How a button looks depends on the surface it sits on.
enum class ButtonStyle {
    Tool,     // icon over a label, on the white tool bar
    Small,    // square icon button on the window background
    Primary,  // the big accent button of the run
    Footer,   // icon and label, bordered, on the white run strip
    Menu,     // icon and label on the dark menu bar
};

enum class ButtonState { Normal, Hover, Down, Disabled };

struct ButtonDesign {
    ButtonStyle style;
    QString icon;   // a name DrawIcon knows
    QString label;  // empty: icon only
};

QImage DrawButton(QSize size, const ButtonDesign& design, ButtonState state);

// Writes every image button of the layout file (name.bmp, nameon.bmp,
// nameD.bmp, sized from Skin.ini) and every picture skn.skn names.
// Returns false with *error on the first failure.
bool WriteButtons(const QString& dataFolder, const QString& distFolder, QString* error);
