#pragma once

#include <QString>

// What the program asks of the desktop: opening folders and web pages, and
// shutting the computer down after a run. Tests substitute a recorder.
class DesktopActions {
  public:
    virtual ~DesktopActions() = default;
    virtual void OpenAddress(const QString& address) = 0;
    virtual void OpenFolder(const QString& folder) = 0;
    virtual void ShutDown() = 0;
};

// The real desktop: the default handler of the address or folder, and
// systemctl poweroff.
class SystemDesktopActions : public DesktopActions {
  public:
    void OpenAddress(const QString& address) override;
    void OpenFolder(const QString& folder) override;
    void ShutDown() override;
};
