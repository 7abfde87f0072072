// A window's saves without the window: keeps one setting of the edition's ini file,
// changing it COUNT times as fast as it can. Two of these side by side are two windows
// of one edition saving at the same moments.
//   settings_writer output|finish COUNT      (XDG_CONFIG_HOME names the settings folder)
#include <QCoreApplication>
#include <QString>

#include "settings/settings_keeper.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString which = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    SettingsKeeper keeper;
    AppSettings now = keeper.Load(QStringLiteral("video-converter"), 1);
    for (int i = 1; i <= count; ++i) {
        if (which == QLatin1String("output"))
            now.outputFolder = QStringLiteral("/out/%1/").arg(i);
        else
            now.finishAction = i % 2 ? RunEndAction::OpenOutputFolder : RunEndAction::Nothing;
        keeper.Save(now, [](ChoiceStore&) {});
    }
    return 0;
}
