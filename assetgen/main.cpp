// Draws every picture the program loads and writes softinfo.dat, so that
// the program folder is complete without any binary file in the sources.
//
//   assetgen <data folder> <program folder>
#include <QGuiApplication>
#include <cstdio>

#include "assetgen/branding.h"
#include "assetgen/buttons.h"
#include "assetgen/chooser.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: assetgen <data folder> <program folder>\n");
        return 2;
    }
    // Pictures need fonts and a paint engine, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString data = QString::fromLocal8Bit(argv[1]);
    const QString dist = QString::fromLocal8Bit(argv[2]);

    QString error;
    if (!WriteButtons(data, dist, &error) || !WriteChooser(dist, &error) ||
        !WriteBranding(data, dist, &error)) {
        std::fprintf(stderr, "assetgen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
