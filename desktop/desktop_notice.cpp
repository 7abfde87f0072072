#include "desktop/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kProgram = QStringLiteral("video-converter");  // also its icon and desktop entry
// A service that is started on demand gets this long to answer; the call
// blocks the window meanwhile.
constexpr int kCallTimeoutMs = 3000;

}  // namespace

bool SendDesktopNotice(const QString& title, const QString& text, int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kProgram}};
    call << kProgram << 0u << kProgram << title << text << QStringList() << hints << timeoutMs;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}
