#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>

#include "app/main_window.h"
#include "app/source_adder.h"
#include "desktop/desktop_actions.h"
#include "desktop/instance_channel.h"
#include "desktop/quit_signals.h"
#include "desktop/user_prompts.h"
#include "editions/editions.h"
#include "sources/source_names.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("video-converter"));
    QApplication::setOrganizationName(QStringLiteral("Lumeno"));

    // The name we were started under picks the edition; links are not resolved.
    const QString argv0 = QString::fromLocal8Bit(argv[0]);
    // Files and folders given on the command line ("Open with" of a file manager) go to the
    // window of this edition that is open, if one answers; made absolute first, since that
    // window was started elsewhere.
    const QStringList given = AbsoluteSourcePaths(QCoreApplication::arguments().mid(1));
    const QString socketPath = InstanceChannel::SocketPath(Editions::EditionNameFromArgv0(argv0));
    if (!given.isEmpty() && InstanceChannel::HandOver(socketPath, given))
        return 0;

    SystemDesktopActions desktop;
    MessageBoxPrompts prompts;
    MainWindowContext context;
    context.argv0 = argv0;
    context.programFolder = QCoreApplication::applicationDirPath();
    context.desktop = &desktop;
    context.prompts = &prompts;

    MainWindow window(context);
    if (!window.StartUp())
        return 1;
    // Settings and the list are kept however the program ends: a logout asks first, a
    // signal gives no chance to close the window.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.SaveSettings(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, &MainWindow::EndSession);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::Received, &window, [&window] {
        window.EndSession();
        QCoreApplication::quit();
    });

    // Later starts with files hand them over here. A socket whose window is gone is taken
    // over; where a live window answers already, that one keeps it.
    InstanceChannel channel;
    channel.Listen(socketPath);
    QObject::connect(&channel, &InstanceChannel::PathsArrived, &window,
                     [&window](const QStringList& paths) {
                         if (window.isMinimized())
                             window.showNormal();
                         window.show();
                         window.raise();
                         window.activateWindow();
                         window.Adder().AddGivenSources(paths);
                     });
    window.show();
    // Added once the window is up, after the lists of ended sessions were offered.
    if (!given.isEmpty())
        QTimer::singleShot(0, &window, [&window, given] { window.Adder().AddGivenSources(given); });
    return app.exec();
}
