#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/main_window.h"
#include "desktop/user_prompts.h"
#include "skin/image_button.h"
#include "skin/skin_surface.h"
#include "sources/job_list.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

// The window's own file dialog, as a user meets it.
class DialogPrompts : public RecordingPrompts {
  public:
    QStringList ChooseFiles(QWidget* parent, const QString& filter) override {
        return MessageBoxPrompts().ChooseFiles(parent, filter);
    }
};

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void aWholeConversionByKeyboardAlone();
    void everySkinButtonHasAName();

  private:
    QTemporaryDir media_;
    TestProgramFolder folder_;
};

void KeyboardTest::initTestCase() {
    QVERIFY(folder_.IsValid());
    QVERIFY(MakeMediaFixtures(media_.path(), {"clip.mp4"}, 1));
}

void KeyboardTest::aWholeConversionByKeyboardAlone() {
    QTemporaryDir out;
    DialogPrompts prompts;
    RecordingDesktop desktop;
    MainWindowContext context{folder_.Argv0("avi-video-converter"), folder_.Path(), &desktop,
                              &prompts};
    MainWindow w(context);
    QVERIFY(w.StartUp());
    w.OutputEdit()->setText(out.path());
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // The file dialog opens with the focus in its name field: type and confirm.
    bool typed = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget* dialog = QApplication::activeModalWidget();
        QTest::keyClicks(dialog->focusWidget(), media_.filePath("clip.mp4"), Qt::NoModifier, 10);
        // The dialog takes the name once it has looked the file up, as a person waits for.
        QPushButton* open = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        QTRY_VERIFY(open->isEnabled());
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        typed = true;
    });
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(typed);
    QTRY_COMPARE(w.Jobs().RowCount(), 1);
    // As a window system does, the window is active again once the dialog is gone.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    w.Jobs().SetChecked(0, false);
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(w.Jobs().IsChecked(0));
    QTest::keyClick(&w, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(w.state.Converting);
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 60000);
    QCOMPARE(w.Jobs().Text(0, JobList::kStatus), QString("Finish"));
    QVERIFY(QFile::exists(QDir(out.path()).filePath("clip.avi")));
}

void KeyboardTest::everySkinButtonHasAName() {
    auto s = StartWindow(folder_, "video-converter");
    QVERIFY(s->started);
    // Whatever a click area of either skin form is reached through, an image button over it
    // or the surface's own key stop, a screen reader has a name and a description for it.
    QStringList nameless;
    for (SkinSurface* surface : {s->window->Skin(), s->window->CutterSkin()}) {
        for (const QString& name : surface->ObjectNames()) {
            const SkinObject* object = surface->Object(name);
            if (object->Kind() != SkinObjectKind::ClickArea)
                continue;
            QWidget* top =
                surface->parentWidget()->childAt(surface->mapToParent(object->Rect().center()));
            QWidget* reached = qobject_cast<ImageButton*>(top);
            if (!reached)
                reached = surface->findChild<QAbstractButton*>("key:" + name);
            if (!reached || reached->accessibleName().isEmpty() ||
                reached->accessibleDescription().isEmpty())
                nameless << name;
        }
    }
    for (ImageButton* button : s->window->findChildren<ImageButton*>()) {
        if (button->accessibleName().isEmpty() || button->accessibleDescription().isEmpty())
            nameless << button->objectName();
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
