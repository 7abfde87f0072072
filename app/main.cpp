#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app/desktop_actions.h"
#include "app/main_window.h"
#include "app/user_prompts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("video-converter"));
    QApplication::setOrganizationName(QStringLiteral("Lumeno"));

    SystemDesktopActions desktop;
    MessageBoxPrompts prompts;
    MainWindowContext context;
    // The name we were started under picks the edition; links are not resolved.
    context.argv0 = QString::fromLocal8Bit(argv[0]);
    context.programFolder = QCoreApplication::applicationDirPath();
    context.desktop = &desktop;
    context.prompts = &prompts;

    MainWindow window(context);
    if (!window.StartUp())
        return 1;
    window.show();
    return app.exec();
}
