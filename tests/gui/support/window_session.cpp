#include "tests/gui/support/window_session.h"

#include <QtTest>

std::unique_ptr<WindowSession> StartWindow(const TestProgramFolder& folder, const QString& edition,
                                           bool show) {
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
