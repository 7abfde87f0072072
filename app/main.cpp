#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>

#include "app/main_window.h"
#include "app/source_adder.h"
#include "desktop/desktop_actions.h"
#include "desktop/quit_signals.h"
#include "desktop/user_prompts.h"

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
    // Settings are kept however the program ends: a logout asks first, a
    // signal gives no chance to close the window.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.SaveSettings(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, &MainWindow::EndSession);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::Received, &window, [&window] {
        window.EndSession();
        QCoreApplication::quit();
    });
    window.show();
    // Files and folders given on the command line ("Open with" of a file
    // manager) are added once the window is up.
    const QStringList given = QCoreApplication::arguments().mid(1);
    if (!given.isEmpty())
        QTimer::singleShot(0, &window,
                           [&window, given] { window.Adder().AddCommandLineSources(given); });
    return app.exec();
}
