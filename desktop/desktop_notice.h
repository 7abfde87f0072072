#pragma once

#include <QString>

// A notice through the desktop's notification service
// (org.freedesktop.Notifications on the session bus), shown for timeoutMs.
// False when no service answered: no session bus, no service on it, or an
// error reply.
bool SendDesktopNotice(const QString& title, const QString& text, int timeoutMs);
