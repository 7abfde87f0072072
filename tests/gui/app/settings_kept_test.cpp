// The settings are on disk soon after each change, so that a program that
// never gets to close its window keeps them, and two windows of one edition
// keep each other's changes.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "desktop/folder_dialog.h"
#include "settings/ini_file.h"
#include "skin/skin_surface.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

const QString kEdition = QStringLiteral("video-converter");

std::unique_ptr<WindowSession> Start(const TestProgramFolder& folder) {
    auto s = StartWindow(folder, kEdition);
    return s->started ? std::move(s) : nullptr;
}

void ChooseOutputFolder(QObject* context, MainWindow& w, const QString& folder) {
    QTimer::singleShot(0, context, [&w, folder] {
        w.FolderChooser()->SelectFolder(folder);
        w.FolderChooser()->ConfirmSelection();
    });
    w.OnSkinClick("browse");
}

int VideoQuality(MainWindow& w) {
    return w.Combo("cb_videobitrate")->currentIndex();
}

}  // namespace

class SettingsKeptTest : public QObject {
    Q_OBJECT
  private slots:
    void changesOutliveAProgramThatNeverCloses();
    void twoWindowsKeepEachOthersChanges();
    void aTypedFolderOutlivesAProgramThatNeverCloses();
    void aFailedSaveIsTriedAgainAndSaid();
};

void SettingsKeptTest::changesOutliveAProgramThatNeverCloses() {
    TestProgramFolder folder;
    QVERIFY(folder.IsValid());
    QTemporaryDir out;
    auto killed = Start(folder);
    QVERIFY(killed);
    MainWindow& w = *killed->window;
    const int profile = w.state.CurrentProfile == 3 ? 2 : 3;
    ChooseOutputFolder(this, w, out.path());
    w.SelectProfile(profile);
    w.Combo("cb_videobitrate")->setCurrentIndex(1);
    QCOMPARE(VideoQuality(w), 1);
    QTest::qWait(1000);

    // The first window is never closed, as when its program is killed.
    auto next = Start(folder);
    QVERIFY(next);
    QCOMPARE(next->window->OutputEdit()->text(), out.path() + "/");
    QCOMPARE(next->window->state.CurrentProfile, profile);
    QCOMPARE(VideoQuality(*next->window), 1);

    // A quality chosen for the profile in use is kept at close at once.
    next->window->Combo("cb_videobitrate")->setCurrentIndex(3);
    next->window->close();
    auto last = Start(folder);
    QVERIFY(last);
    QCOMPARE(VideoQuality(*last->window), 3);
}

void SettingsKeptTest::twoWindowsKeepEachOthersChanges() {
    TestProgramFolder folder;
    QVERIFY(folder.IsValid());
    QTemporaryDir out;
    auto first = Start(folder);
    auto second = Start(folder);
    QVERIFY(first && second);

    ChooseOutputFolder(this, *first->window, out.path());
    MainWindow& w = *second->window;
    QTimer::singleShot(0, this, [&w] {
        w.SettingsWindow()->findChild<QAbstractButton*>("finish1")->click();
        w.SettingsWindow()->findChild<QAbstractButton*>("ok")->click();
    });
    w.MenuAction("zm_pop_tools", "Settings")->trigger();
    QCOMPARE(w.state.FinishAction, RunEndAction::OpenOutputFolder);

    first->window->close();
    second->window->close();
    auto again = Start(folder);
    QVERIFY(again);
    QCOMPARE(again->window->OutputEdit()->text(), out.path() + "/");
    QCOMPARE(again->window->state.FinishAction, RunEndAction::OpenOutputFolder);
}

void SettingsKeptTest::aTypedFolderOutlivesAProgramThatNeverCloses() {
    TestProgramFolder folder;
    QVERIFY(folder.IsValid());
    QTemporaryDir out;
    auto killed = Start(folder);
    QVERIFY(killed);
    // Typed, then the box is left, as Tab does; nothing else happens before the "kill".
    QLineEdit* box = killed->window->OutputEdit();
    box->setText(out.path());
    emit box->editingFinished();
    QTest::qWait(1000);

    auto next = Start(folder);
    QVERIFY(next);
    QCOMPARE(next->window->OutputEdit()->text(), out.path() + "/");
}

void SettingsKeptTest::aFailedSaveIsTriedAgainAndSaid() {
    TestProgramFolder folder;
    QVERIFY(folder.IsValid());
    QTemporaryDir out;
    auto s = Start(folder);
    QVERIFY(s);
    MainWindow& w = *s->window;
    // The settings folder is away for a moment, a plain file in its place: no write can
    // succeed there, root's included.
    const QString settings = folder.ConfigFolder();
    QVERIFY(QDir().mkpath(settings));
    QVERIFY(QDir().rename(settings, settings + ".away"));
    QFile inTheWay(settings);
    QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();

    ChooseOutputFolder(this, w, out.path());
    QTRY_VERIFY_WITH_TIMEOUT(
        w.Skin()->Object("hint")->Text().startsWith("Settings could not be saved: "), 12000);

    QVERIFY(QFile::remove(settings));
    QVERIFY(QDir().rename(settings + ".away", settings));
    // The change that failed is still this window's: the next try writes it.
    QTRY_COMPARE_WITH_TIMEOUT(
        IniFile(settings + "/video-converter.ini").ReadString("output", "path", QString()),
        out.path() + "/", 5000);
}

QTEST_MAIN(SettingsKeptTest)
#include "settings_kept_test.moc"
