/*
 * Carries out the desktop requests through Qt's default URL handling and a detached systemctl
 * process.
 */
#include "desktop_actions.h"

#include <QDesktopServices>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QUrl>

void SystemDesktopActions::OpenAddress(const QString& address) {
    if (address.isEmpty())
        return;
    // fromUserInput also accepts an address typed without a scheme.
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void SystemDesktopActions::OpenFolder(const QString& folder) {
    if (folder.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void SystemDesktopActions::ShutDown() {
    // The command runs detached, so this returns at once without waiting for it.
    QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
}

void SystemDesktopActions::Notify(QSystemTrayIcon& tray, const QString& title,
                                  const QString& text) {
    tray.showMessage(title, text, QSystemTrayIcon::Information, kNoticeMs);
}
