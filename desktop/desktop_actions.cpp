/*
 * Passes each request to the desktop: addresses and folders go to their default handlers, notices
 * to the notification service, and shutting down to systemctl poweroff.
 */
#include "desktop/desktop_actions.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "desktop/desktop_notice.h"

void SystemDesktopActions::OpenAddress(const QString& address) {
    // Empty text opens nothing, for an address and a folder alike.
    if (address.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void SystemDesktopActions::OpenFolder(const QString& folder) {
    if (folder.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void SystemDesktopActions::ShutDown() {
    QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
}

bool SystemDesktopActions::Notify(const QString& title, const QString& text) {
    return SendDesktopNotice(title, text, kNoticeMs);
}
