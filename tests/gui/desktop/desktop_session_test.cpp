// The program on today's Linux desktops: sources given on the command line,
// the end-of-run notice through a real notification service, and the whole
// window under a Wayland compositor. The last two run inside the wrappers
// beside this file (see CMakeLists.txt).
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "sources/job_list.h"
#include "tests/gui/support/test_program_folder.h"
#include "tests/gui/support/window_session.h"

namespace {

QStringList Captions(const JobList& jobs) {
    QStringList out;
    for (int i = 0; i < jobs.RowCount(); ++i)
        out << jobs.Text(i, JobList::kTitle);
    return out;
}

// Lines of the file, without empty ones.
QStringList Lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The whole output as the compositor shows it, through weston-screenshooter.
QImage Screenshot() {
    QTemporaryDir dir;
    QProcess shooter;
    shooter.setWorkingDirectory(dir.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
        return {};
    const QStringList shots = QDir(dir.path()).entryList({"*.png"}, QDir::Files);
    return shots.isEmpty() ? QImage() : QImage(dir.filePath(shots.first()));
}

// The smallest rectangle holding every pixel that is not the black of the
// empty output.
QRect DrawnArea(const QImage& shot) {
    QRect area;
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xffffff) != 0)
                area |= QRect(x, y, 1, 1);
    }
    return area;
}

int ColourCount(const QImage& image) {
    QSet<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y));
    return colours.size();
}

// The desktop's notification service for real; nothing else is opened.
class RealNoticeDesktop : public RecordingDesktop {
  public:
    bool Notify(const QString& title, const QString& text) override {
        return system_.Notify(title, text);
    }

  private:
    SystemDesktopActions system_;
};

}  // namespace

class DesktopSessionTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void commandLineSourcesAreAddedAsIfDropped();
    void withoutASystemMoveTheWindowFollowsThePointer();
    void aRunEndIsOneNoticeOfTheNotificationService();
    void theWindowWorksUnderWayland();

  private:
    QTemporaryDir media_;
    TestProgramFolder folder_;
};

void DesktopSessionTest::initTestCase() {
    QVERIFY(folder_.IsValid());
    QVERIFY(MakeMediaFixtures(media_.path(), {"clip.avi", "clip.mp4"}, 1));
    QVERIFY(MakeMediaFixtures(media_.filePath("more"), {"clip.mpg"}, 1));
    QFile notes(media_.filePath("more/notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
}

void DesktopSessionTest::commandLineSourcesAreAddedAsIfDropped() {
    auto s = StartWindow(folder_, "video-converter", true);
    QVERIFY(s->started);
    MainWindow& w = *s->window;
    // As a file manager gives them: a path relative to where the program
    // was started, an absolute path, a folder, and a file that is gone.
    const QString startedIn = QDir::currentPath();
    QVERIFY(QDir::setCurrent(media_.path()));
    w.Adder().AddCommandLineSources(
        {"clip.avi", media_.filePath("clip.mp4"), media_.filePath("more"), "vanished.avi"});
    QVERIFY(QDir::setCurrent(startedIn));
    QTRY_VERIFY(!w.IsAdding());
    QCOMPARE(Captions(w.Jobs()), (QStringList{"clip", "clip", "clip"}));
    QCOMPARE(w.Jobs().Record(0)->source.SourcePath, media_.filePath("clip.avi"));
    QCOMPARE(w.Jobs().Record(2)->source.SourcePath, media_.filePath("more/clip.mpg"));
    QCOMPARE(s->prompts.shown,
             QStringList{"info: 1 file given to the program was skipped: it is not a video file "
                         "the program can add."});
}

void DesktopSessionTest::withoutASystemMoveTheWindowFollowsThePointer() {
    // The offscreen platform moves no window itself: the program does.
    auto s = StartWindow(folder_, "video-converter", true);
    QVERIFY(s->started);
    MainWindow& w = *s->window;
    auto* handle = w.AppNamePanel()->findChild<QLabel*>();
    QVERIFY(handle);
    const QPoint before = w.pos();
    const auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, at, handle->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &e);
    };
    send(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    send(QEvent::MouseMove, {25, 15}, Qt::LeftButton);
    QCOMPARE(w.pos(), before + QPoint(20, 10));
    send(QEvent::MouseButtonRelease, {25, 15}, Qt::NoButton);
    send(QEvent::MouseMove, {45, 35}, Qt::NoButton);
    QCOMPARE(w.pos(), before + QPoint(20, 10));
}

void DesktopSessionTest::aRunEndIsOneNoticeOfTheNotificationService() {
    const QString log = qEnvironmentVariable("VC_NOTICE_LOG");
    if (log.isEmpty())
        QSKIP("needs the notification daemon of with_notice_daemon.sh");
    QTemporaryDir out;
    RecordingPrompts prompts;
    RealNoticeDesktop desktop;
    MainWindow w(MainWindowContext{folder_.Argv0("avi-video-converter"), folder_.Path(), &desktop,
                                   &prompts});
    QVERIFY(w.StartUp());
    w.OutputEdit()->setText(out.path());
    prompts.filesToChoose = {media_.filePath("clip.avi"), media_.filePath("clip.mp4")};
    w.Adder().AddFiles();
    WaitForAdding(w);
    QCOMPARE(w.Jobs().RowCount(), 2);
    w.Jobs().SetChecked(0, true);
    w.Runner().Start();
    QVERIFY(w.state.Converting);
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!Lines(log).isEmpty(), 5000);
    QTest::qWait(500);  // a second notice would have come by now
    QCOMPARE(Lines(log).size(), 1);
    QVERIFY2(Lines(log).first().startsWith("video-converter|" + w.windowTitle() +
                                           "|Done: 2 converted, 0 failed, in 00:00:"),
             qPrintable(Lines(log).first()));
}

void DesktopSessionTest::theWindowWorksUnderWayland() {
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        QSKIP("needs the compositor of with_weston.sh");
    QTemporaryDir out;
    auto s = StartWindow(folder_, "avi-video-converter", true);
    QVERIFY(s->started);
    MainWindow& w = *s->window;
    w.OutputEdit()->setText(out.path());
    w.Adder().AddCommandLineSources({media_.filePath("clip.avi")});
    QTRY_VERIFY(!w.IsAdding());
    QCOMPARE(w.Jobs().RowCount(), 1);
    w.Jobs().SetChecked(0, true);
    w.Runner().Start();
    QTRY_VERIFY_WITH_TIMEOUT(!w.state.Converting, 60000);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"clip.avi"});
    QCOMPARE(w.Jobs().Text(0, JobList::kStatus), QString("Finish"));

    // The compositor shows the whole skinned surface, list and all.
    QTest::qWait(300);
    const QImage shot = Screenshot();
    QVERIFY2(!shot.isNull(), "weston-screenshooter took no picture");
    const QRect drawn = DrawnArea(shot);
    QCOMPARE(drawn.size(), w.size());
    const QImage window = shot.copy(drawn).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(ColourCount(window) > 20, "the window shows a few flat colours: not the skin");
    // Pixel for pixel what the window draws now, the finished row included.
    QVERIFY(window == w.grab().toImage().convertToFormat(QImage::Format_RGB32));
    const QString keep = qEnvironmentVariable("VC_WAYLAND_SCREENSHOT");
    if (!keep.isEmpty())
        QVERIFY(window.save(keep));

    w.close();
    QTRY_VERIFY(!w.isVisible());
}

QTEST_MAIN(DesktopSessionTest)
#include "desktop_session_test.moc"
