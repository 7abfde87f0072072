/*
 * Starts main windows for GUI tests and drives them as a user or the window system would.
 * StartWindow hands the session's recording prompts and desktop to the window through its context.
 * WaitForAdding polls until queued files are read, and DropPaths delivers a drag and drop to the
 * native window.
 */
#include "tests/gui/support/window_session.h"

#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <QtTest>

std::unique_ptr<WindowSession> StartWindow(const TestProgramFolder& folder, const QString& edition,
                                           bool show) {
    // The session exists before the window so the context can point at its prompts and desktop,
    // which are declared before window and so outlive it.
    auto s = std::make_unique<WindowSession>();
    MainWindowContext context{folder.Argv0(edition), folder.Path(), &s->desktop, &s->prompts};
    s->window = std::make_unique<MainWindow>(context);
    s->started = s->window->StartUp();
    if (s->started && show) {
        s->window->show();
        s->started = QTest::qWaitForWindowExposed(s->window.get());
    }
    return s;
}

bool WaitForAdding(MainWindow& window, int ms) {
    QElapsedTimer clock;
    clock.start();
    // Polls every 5 ms while events run, so the adding work can progress; after ms it returns the
    // current state instead of failing early.
    while (window.IsAdding() && clock.elapsed() < ms)
        QTest::qWait(5);
    return !window.IsAdding();
}

bool DropPaths(MainWindow& window, const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    window.winId();  // a native window receives the drop
    const QPoint at = window.JobView()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &enter);
    // A refused enter is closed with a leave event and no drop follows.
    if (!enter.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window.windowHandle(), &leave);
        return false;
    }
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &drop);
    return drop.isAccepted();
}
