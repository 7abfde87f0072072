#pragma once

#include <QStringList>
#include <functional>

#include "desktop/desktop_actions.h"
#include "desktop/user_prompts.h"

// Message boxes answered without a modal loop; every box is recorded as
// "<kind>: <text>".
class RecordingPrompts : public UserPrompts {
  public:
    void Information(QWidget*, const QString& text) override { shown << "info: " + text; }
    void Warning(QWidget*, const QString& text) override { shown << "warning: " + text; }
    void Error(QWidget*, const QString& text) override { shown << "error: " + text; }
    bool Confirm(QWidget*, const QString& text) override {
        shown << "confirm: " + text;
        if (whileConfirming)
            whileConfirming();
        return confirmAnswer;
    }

    QStringList ChooseFiles(QWidget*, const QString& filter) override {
        lastFilter = filter;
        ++fileDialogs;
        return filesToChoose;
    }

    QStringList shown;
    bool confirmAnswer = true;
    // Runs while a question is open, before it is answered.
    std::function<void()> whileConfirming;
    QStringList filesToChoose;
    QString lastFilter;
    int fileDialogs = 0;
};

// Records what the program asked of the desktop; never opens or shuts down anything.
class RecordingDesktop : public DesktopActions {
  public:
    void OpenAddress(const QString& address) override { calls << "address: " + address; }
    void OpenFolder(const QString& folder) override { calls << "folder: " + folder; }
    void ShutDown() override { calls << "shutdown"; }
    // Kept apart from the calls: every finished run sends one.
    bool Notify(const QString& title, const QString& text) override {
        notices << title + ": " + text;
        return true;
    }

    QStringList calls;
    QStringList notices;
};
