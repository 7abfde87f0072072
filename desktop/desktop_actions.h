#pragma once

#include <QString>

// What the program asks of the desktop: opening folders and web pages,
// notifications, and shutting the computer down after a run. Tests
// substitute a recorder.
class DesktopActions {
  public:
    virtual ~DesktopActions() = default;
    virtual void OpenAddress(const QString& address) = 0;
    virtual void OpenFolder(const QString& folder) = 0;
    virtual void ShutDown() = 0;
    // A notice through the desktop's notification service; false when none
    // answered (the window then shows it by its notification-area icon).
    virtual bool Notify(const QString& title, const QString& text) = 0;
    static constexpr int kNoticeMs = 10000;
};

// The real desktop: the default handler of the address or folder, the
// notification service, and systemctl poweroff.
class SystemDesktopActions : public DesktopActions {
  public:
    void OpenAddress(const QString& address) override;
    void OpenFolder(const QString& folder) override;
    void ShutDown() override;
    bool Notify(const QString& title, const QString& text) override;
};
