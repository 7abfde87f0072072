// The preview library as the program uses it: loaded from the program folder, drawing into a
// panel of an offscreen window, driven through its nine C functions.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <atomic>
#include <memory>

#include "tests/fixtures/track_matrix.h"
#include "tests/integration/preview/preview_support.h"

using namespace previewtest;

namespace {

// Atomic because the library may call OnStarted from any thread. Each test zeroes the count before
// an action and then waits for it to become positive.
std::atomic<int> startedCount{0};
// Set, and never cleared until init, when any call arrives off the application's main thread.
std::atomic<bool> startedOffWindowThread{false};

// The event function installed in init; it counts calls and notes the thread of each.
void OnStarted() {
    if (QThread::currentThread() != qApp->thread()) {
        startedOffWindowThread = true;
    }
    ++startedCount;
}

// Spread of the grey levels inside a rectangle: 0 for one flat colour.
double GreySpread(const QImage& image, QRect area) {
    // Standard deviation of qGray over the rectangle, edges included, from the mean of squares
    // minus the square of the mean. Half at 0 and half at 100 gives mean 50, mean square 5000 and
    // spread sqrt(5000 - 2500) = 50.
    double sum = 0;
    double squares = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            sum += grey;
            squares += double(grey) * grey;
            ++count;
        }
    }
    const double mean = sum / count;
    // max with 0 keeps rounding from giving a tiny negative value under the root when the area is
    // one flat colour.
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

}  // namespace

class PreviewLibraryTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playOnWorkerShowsMovingPictures();
    void seekShowsTheAskedSecond();
    void stopAndTheEndOfTheRangeEndPlay();
    void playOnWindowThreadKeepsEventsFlowing();
    void pauseHoldsThePicture();
    void catchPictureWritesTheShownPictureAtDisplaySize();
    void catchPictureNeverWritesThroughALink();
    void widePictureIsLetterboxed();
    void mediaFilePlaysAndBadSourcesReturn();
    void phoneClipIsShownUpright();
    void callsOutOfOrderDoNothing();
    void requestsRightAfterPlayAreNeverLost();
    void seekOnTheLastPictureKeepsPlaying();

  private:
    // Address of title set 1, program chain 0, from its first cell's first sector to its last
    // cell's last sector. The subpicture selection defaults to "0"; one test passes "0x20" to show
    // the subtitle bar.
    QByteArray Title1(const QString& subtitle = "0") const {
        return VtsAddress(disc_, 1, title1_.front().firstSector, title1_.back().lastSector, "0x80",
                          subtitle)
            .toLocal8Bit();
    }
    // The last chapter of the second title: two seconds.
    QByteArray ShortChapter() const {
        // Only the last cell of program chain 1 is addressed, so a play of it ends by itself after
        // about two seconds.
        return VtsAddress(disc_, 1, title2_.back().firstSector, title2_.back().lastSector, "0x80",
                          "0")
            .toLocal8Bit();
    }
    // The library draws into the panel's native window at 320x240. Tests that destroy the window
    // call this again before the next play.
    void InitWindow() { api_.initWindow(panel_->winId(), 320, 240); }
    // Play blocks until its run ends, so it runs on a thread of its own; returned_ turns true only
    // once it has come back.
    void PlayOnWorker(const QByteArray& address);
    // Grabs the panel and compares every pixel with the top-left one: true only for a single flat
    // colour, so any drawn picture makes it false.
    bool Uniform() const;

    // Holds the preview library loaded by LoadPreview for the whole test run.
    QLibrary library_;
    // The library's functions, resolved from library_.
    PreviewApi api_;
    // Folder for captured pictures, clips and the damaged disc copy; made once and kept across
    // tests.
    QTemporaryDir temp_;
    // Folder of the fixture disc built from VC_PREVIEW_FIXTURE_DIR.
    QString disc_;
    // Cells of title set 1, chain 0, one per chapter at 0, 2 and 4 s; index second / 2 gives the
    // chapter of a second.
    std::vector<Cell> title1_;
    // Cells of title set 1, chain 1; only its last one is played.
    std::vector<Cell> title2_;
    // Cells of title set 2, chain 0: the 16:9 title.
    std::vector<Cell> wideTitle_;
    // The widget the library draws into, made anew for each test.
    std::unique_ptr<QWidget> panel_;
    // The thread of the current PlayOnWorker. It must have finished before it is replaced or
    // released, since a running QThread may not be destroyed.
    std::unique_ptr<QThread> worker_;
    // Set by the worker right after play returns; tests read it to tell whether a run is still
    // going.
    std::atomic<bool> returned_{false};
};

// Runs once before all tests. The library and the disc are loaded here, and the cell counts that
// the chapter arithmetic of later tests rests on are checked.
void PreviewLibraryTest::initTestCase() {
    QString error;
    QVERIFY2(LoadPreview(library_, api_, error), qPrintable(error));
    disc_ = MakeDisc(QStringLiteral(VC_PREVIEW_FIXTURE_DIR), error);
    QVERIFY2(!disc_.isEmpty(), qPrintable(error));
    title1_ = TitleCells(disc_, 1, 0);
    title2_ = TitleCells(disc_, 1, 1);
    QCOMPARE(title1_.size(), size_t{3});  // chapters at 0, 2 and 4 s
    QCOMPARE(title2_.size(), size_t{2});
    wideTitle_ = TitleCells(disc_, 2, 0);
    QVERIFY(!wideTitle_.empty());
    QVERIFY(temp_.isValid());
}

// Runs before each test. The panel is shown before InitWindow so it has a native window id to hand
// over.
void PreviewLibraryTest::init() {
    startedCount = 0;
    startedOffWindowThread = false;
    returned_ = false;
    panel_ = std::make_unique<QWidget>();
    panel_->resize(320, 240);
    panel_->show();
    InitWindow();
    api_.setEventFunction(&OnStarted);
}

// Runs after each test. A run left on a worker is stopped and given 5 s to return before the
// thread is freed. Pending events are then handled, after the window is destroyed and before the
// panel is freed.
void PreviewLibraryTest::cleanup() {
    if (worker_) {
        api_.stop();
        QVERIFY(worker_->wait(5000));
        worker_.reset();
    }
    api_.destroyWindow();
    QCoreApplication::processEvents();
    panel_.reset();
}

// address is captured by value, so the thread keeps its own copy however long play runs.
void PreviewLibraryTest::PlayOnWorker(const QByteArray& address) {
    returned_ = false;
    worker_.reset(QThread::create([this, address] {
        api_.play(address.constData());
        returned_ = true;
    }));
    worker_->start();
}

bool PreviewLibraryTest::Uniform() const {
    const QImage shown = panel_->grab().toImage();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != shown.pixel(0, 0)) {
                return false;
            }
        }
    }
    return true;
}

// Play runs on the worker, yet every event call must come on the application's thread. The sector
// must rise within the title's range over 1.5 s while play has not returned.
void PreviewLibraryTest::playOnWorkerShowsMovingPictures() {
    PlayOnWorker(Title1());
    QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
    QVERIFY(!startedOffWindowThread);
    QVERIFY(!Uniform());

    const int32_t first = api_.Sector();
    QTest::qWait(1500);
    const int32_t later = api_.Sector();
    QVERIFY2(first >= title1_.front().firstSector, qPrintable(QString::number(first)));
    QVERIFY2(later > first, qPrintable(QString("%1 then %2").arg(first).arg(later)));
    QVERIFY(later <= title1_.back().lastSector);
    QVERIFY(!returned_);
}

// The order 3, 1, 5 seeks both backward and forward. Second 3 gives chapter index 3 / 2 = 1, which
// starts at 2 s, so the shown sector must lie in title1_[1].
void PreviewLibraryTest::seekShowsTheAskedSecond() {
    PlayOnWorker(Title1());
    QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
    // Chapters start at 0, 2 and 4 s, so the picture of second s lies in chapter s / 2.
    for (int second : {3, 1, 5}) {
        // Zeroed before each seek, so only a picture shown after it counts.
        startedCount = 0;
        QElapsedTimer took;
        took.start();
        QCOMPARE(api_.seek(second), 0);
        QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
        const int32_t sector = api_.Sector();
        const Cell& chapter = title1_[second / 2];
        qInfo("Seek(%d): picture after %lld ms at sector %d", second,
              static_cast<long long>(took.elapsed()), sector);
        QVERIFY2(sector >= chapter.firstSector && sector <= chapter.lastSector,
                 qPrintable(QString("sector %1 outside %2..%3")
                                .arg(sector)
                                .arg(chapter.firstSector)
                                .arg(chapter.lastSector)));
    }
    // A second of 60 and a negative second are both refused with a negative result.
    QVERIFY(api_.seek(60) < 0);
    QVERIFY(api_.seek(-1) < 0);
}

void PreviewLibraryTest::stopAndTheEndOfTheRangeEndPlay() {
    PlayOnWorker(Title1());
    QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
    QElapsedTimer sinceStop;
    sinceStop.start();
    // The worker's play must return within 200 ms of stop. The loop polls every millisecond for up
    // to 2 s, so a slow return is measured rather than left to hang the test.
    api_.stop();
    while (!returned_ && sinceStop.elapsed() < 2000) {
        QThread::msleep(1);
    }
    QVERIFY2(sinceStop.elapsed() <= 200, qPrintable(QString::number(sinceStop.elapsed())));
    // A negative sector stands for no run.
    QVERIFY(api_.Sector() < 0);
    QVERIFY(worker_->wait(1000));
    api_.destroyWindow();

    // The window was destroyed above, so a new one is needed before the next play.
    InitWindow();
    startedCount = 0;
    QElapsedTimer played;
    played.start();
    PlayOnWorker(ShortChapter());
    // The short chapter must end play by itself, though not before 1.5 s have passed, so its two
    // seconds are played through rather than skipped.
    QTRY_VERIFY_WITH_TIMEOUT(returned_, 6000);
    QVERIFY(startedCount > 0);
    QVERIFY2(played.elapsed() >= 1500, "two seconds should take their time");
    QVERIFY(api_.Sector() < 0);
}

// Play here blocks the application's thread. The timer can fire only if play keeps handling its
// events; it stops the run after 1.5 s, when exactly one event call must have come.
void PreviewLibraryTest::playOnWindowThreadKeepsEventsFlowing() {
    bool fired = false;
    int startedBeforeStop = 0;
    QElapsedTimer sinceStop;
    QTimer::singleShot(1500, [&] {
        fired = true;
        startedBeforeStop = startedCount;
        sinceStop.start();
        api_.stop();
    });
    QElapsedTimer played;
    played.start();
    api_.play(Title1().constData());
    QVERIFY(fired);
    QCOMPARE(startedBeforeStop, 1);
    // sinceStop starts inside the timer, so this measures the time from stop until play returned.
    QVERIFY2(sinceStop.elapsed() <= 200, qPrintable(QString::number(sinceStop.elapsed())));
    QVERIFY(played.elapsed() < 3000);
}

// Pause toggles. The first call holds sector and picture through 700 ms, and the second call
// resumes the run, so the sector moves on again.
void PreviewLibraryTest::pauseHoldsThePicture() {
    PlayOnWorker(Title1());
    QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
    QTest::qWait(300);
    api_.pause();
    // A picture already on its way to the window thread may still land.
    QTest::qWait(100);
    const int32_t paused = api_.Sector();
    const QImage held = panel_->grab().toImage();
    QTest::qWait(700);
    QCOMPARE(api_.Sector(), paused);
    QCOMPARE(panel_->grab().toImage(), held);

    // A seek while paused shows the picture it went to and stays paused there.
    startedCount = 0;
    // Second 4 lies in chapter index 2, which starts at 4 s. The run stays paused there, so the
    // sector must not move for 500 ms.
    QCOMPARE(api_.seek(4), 0);
    QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
    const int32_t moved = api_.Sector();
    QVERIFY(moved >= title1_[2].firstSector);
    QTest::qWait(500);
    QCOMPARE(api_.Sector(), moved);

    api_.pause();
    QTest::qWait(700);
    QVERIFY(api_.Sector() > moved);
    QVERIFY(!returned_);
}

// The capture is at display size, 768x576 for 720x576 at 4:3. The bar's columns scale by 768 /
// 720: 100 becomes about 107 and 620 about 661. The area above row 380 must show picture detail,
// and the area inside the bar one flat colour.
void PreviewLibraryTest::catchPictureWritesTheShownPictureAtDisplaySize() {
    // The subpicture shows a bar (x 100-619, y 400-479) from 0.5 s on.
    PlayOnWorker(Title1("0x20"));
    QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
    // The wait of 1200 ms passes the 0.5 s at which the bar appears.
    QTest::qWait(1200);
    api_.pause();

    const QString path = temp_.filePath("shot.bmp");
    QCOMPARE(api_.catchPicture(path.toLocal8Bit().constData()), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(30);
    QVERIFY(header.startsWith("BM"));
    QCOMPARE(int(uchar(header[28])), 24);  // bits per pixel
    const QImage shot(path);
    QCOMPARE(shot.size(), QSize(768, 576));  // 720x576 at 4:3
    QVERIFY(GreySpread(shot, QRect(0, 0, 768, 380)) > 20);
    // In display columns the bar spans 107-661; well inside it, one flat colour.
    QVERIFY(GreySpread(shot, QRect(140, 410, 480, 60)) < 3);

    // Without a subpicture stream the same place shows the picture underneath.
    api_.stop();
    QVERIFY(worker_->wait(1000));
    startedCount = 0;
    // The same place read without subpicture shows picture detail there, so the flat area above
    // came from the bar.
    PlayOnWorker(Title1("0"));
    QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
    QTest::qWait(1200);
    const QString plainPath = temp_.filePath("plain.bmp");
    QCOMPARE(api_.catchPicture(plainPath.toLocal8Bit().constData()), 0);
    QVERIFY(GreySpread(QImage(plainPath), QRect(140, 410, 480, 60)) > 20);
    QVERIFY(QFile::remove(plainPath));

    // A folder that does not exist makes the capture fail, creating nothing; afterwards only
    // shot.bmp is left in temp_, plain.bmp having been removed.
    const QString nowhere = temp_.filePath("missing/shot.bmp");
    QVERIFY(api_.catchPicture(nowhere.toLocal8Bit().constData()) < 0);
    QVERIFY(!QFileInfo::exists(nowhere));
    QCOMPARE(QDir(temp_.path()).entryList(QDir::Files), QStringList{"shot.bmp"});
}

// Capturing to a name that already exists as a link is refused, whether the link's target exists
// or not. A free name gets an ordinary file. The user's file keeps its bytes, the missing target
// is never created, and the folder holds no other entry, hidden ones included.
void PreviewLibraryTest::catchPictureNeverWritesThroughALink() {
    // In a folder others can write to, links stand at the names the program chose as free:
    // one to a file of the user's, one to a file that does not exist yet.
    QTemporaryDir shared;
    const QString victim = temp_.filePath("victim.txt");
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("the user's own");
    file.close();
    const QString missing = temp_.filePath("made-through-a-link.bmp");
    QVERIFY(QFile::link(victim, shared.filePath("taken.bmp")));
    QVERIFY(QFile::link(missing, shared.filePath("dangling.bmp")));
    PlayOnWorker(Title1());
    QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);

    for (const char* name : {"taken.bmp", "dangling.bmp"})
        QVERIFY(api_.catchPicture(shared.filePath(name).toLocal8Bit().constData()) < 0);
    QCOMPARE(api_.catchPicture(shared.filePath("free.bmp").toLocal8Bit().constData()), 0);

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("the user's own"));
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(QFileInfo(shared.filePath("taken.bmp")).symLinkTarget(), victim);
    QVERIFY(!QFileInfo(shared.filePath("free.bmp")).isSymLink());
    QCOMPARE(QDir(shared.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{"dangling.bmp", "free.bmp", "taken.bmp"}));
    QVERIFY(QFile::remove(victim));
}

// Worked numbers: 320 / (16 / 9) = 180 rows of picture, leaving (240 - 180) / 2 = 30 black rows
// above and below. Rows 0, 27, 212 and 239 fall in those bars, and rows 32..207 in the picture.
// The capture is 576 * 16 / 9 = 1024 wide.
void PreviewLibraryTest::widePictureIsLetterboxed() {
    PlayOnWorker(VtsAddress(disc_, 2, wideTitle_.front().firstSector, wideTitle_.back().lastSector,
                            "0x80", "0")
                     .toLocal8Bit());
    QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
    // 16:9 in a 4:3 panel of 320x240: a 320x180 picture between two bars of 30 rows.
    const QImage shown = panel_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y : {0, 27, 212, 239}) {
        for (int x = 0; x < shown.width(); ++x) {
            QCOMPARE(qGray(shown.pixel(x, y)), 0);
        }
    }
    QVERIFY(GreySpread(shown, QRect(0, 32, 320, 176)) > 20);

    const QString path = temp_.filePath("wide.bmp");
    QCOMPARE(api_.catchPicture(path.toLocal8Bit().constData()), 0);
    QCOMPARE(QImage(path).size(), QSize(1024, 576));
    QVERIFY(QFile::remove(path));
}

// A plain clip file plays like a disc range and reports a non-negative sector.
void PreviewLibraryTest::mediaFilePlaysAndBadSourcesReturn() {
    const QString clip = temp_.filePath("clip.avi");
    QVERIFY(MakeClip(clip, 3));
    PlayOnWorker(clip.toLocal8Bit());
    QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
    QVERIFY(!Uniform());
    QVERIFY(api_.Sector() >= 0);
    api_.stop();
    QTRY_VERIFY_WITH_TIMEOUT(returned_, 1000);

    // A copy of the disc whose second chapter is noise.
    const QString damaged = temp_.filePath("damaged");
    // The damaged copy is of the disc, its second chapter's sectors, 2048 bytes each, overwritten
    // with random words from a fixed seed, so every run sees the same noise.
    QVERIFY(QProcess::execute("cp", {"-r", disc_, damaged}) == 0);
    QFile vob(damaged + "/VIDEO_TS/VTS_01_1.VOB");
    QVERIFY(vob.open(QIODevice::ReadWrite));
    const Cell& noisy = title1_[1];
    QByteArray noise((noisy.lastSector - noisy.firstSector + 1) * 2048, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QVERIFY(vob.seek(qint64{noisy.firstSector} * 2048));
    QVERIFY(vob.write(noise) == noise.size());
    vob.close();

    // A missing file, the noisy chapter, a far sector range, a missing disc folder and an address
    // that cannot be parsed.
    const QStringList bad = {
        temp_.filePath("no such clip.avi"),
        VtsAddress(damaged, 1, noisy.firstSector, noisy.lastSector, "0x80", "0x20"),
        VtsAddress(disc_, 1, 900000, 900100, "0x80", "0"),
        VtsAddress(temp_.filePath("no disc"), 1, 0, 100, "0x80", "0"),
        "vts://garbage",
    };
    for (const QString& address : bad) {
        QElapsedTimer took;
        took.start();
        api_.play(address.toLocal8Bit().constData());
        QVERIFY2(took.elapsed() < 1000, qPrintable(address));
        QVERIFY(api_.Sector() < 0);
    }
    // Only the clip's run may have given an event; none of the bad sources may start one.
    QCOMPARE(int(startedCount), 1);
}

// MakeClip's AVI is copied unchanged into MP4 so that TurnTrack can set the quarter turn. The
// upright 240x320 picture scaled to the panel's 240 rows is 180 wide, leaving columns 0..69 and
// 250..319 black; 60 and 259 lie in those bars. The capture keeps the upright 240x320.
void PreviewLibraryTest::phoneClipIsShownUpright() {
    // Landscape pictures with a display matrix of a quarter turn, as a phone films upright.
    const QString stored = temp_.filePath("stored.avi");
    const QString phone = temp_.filePath("phone.mp4");
    QVERIFY(MakeClip(stored, 2));
    QCOMPARE(QProcess::execute(
                 "ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", stored, "-c", "copy", phone}),
             0);
    QVERIFY(fixtures::TurnTrack(phone.toStdString(), 90));
    PlayOnWorker(phone.toLocal8Bit());
    QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
    // Upright, a 240x320 picture stands in the 320x240 panel between two black columns.
    const QImage shown = panel_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int x : {0, 60, 259, 319}) {
        for (int y = 0; y < shown.height(); ++y) {
            QCOMPARE(qGray(shown.pixel(x, y)), 0);
        }
    }
    QVERIFY(GreySpread(shown, QRect(80, 0, 160, 240)) > 20);
    const QString path = temp_.filePath("upright.bmp");
    QCOMPARE(api_.catchPicture(path.toLocal8Bit().constData()), 0);
    QCOMPARE(QImage(path).size(), QSize(240, 320));
    QVERIFY(QFile::remove(path));
}

// Without a window, seek, Sector and catchPicture are refused, and pause and stop do nothing. The
// panel must gain exactly one child widget, even after two window requests, and lose it after
// destroyWindow, even when it is called twice.
void PreviewLibraryTest::callsOutOfOrderDoNothing() {
    // Without a window nothing can be asked of a Play yet.
    api_.destroyWindow();
    QVERIFY(api_.seek(1) < 0);
    QVERIFY(api_.Sector() < 0);
    api_.pause();
    api_.stop();
    const QString path = temp_.filePath("early.bmp");
    QVERIFY(api_.catchPicture(path.toLocal8Bit().constData()) < 0);
    QVERIFY(!QFileInfo::exists(path));
    InitWindow();
    InitWindow();  // a second window request keeps the first
    QCoreApplication::processEvents();
    QCOMPARE(panel_->findChildren<QWidget*>().size(), qsizetype{1});

    // Run on the application's thread, play plays the short chapter to its end, so exactly one
    // event call has come. The run is over, so the seek that follows is refused.
    api_.play(ShortChapter().constData());
    QCOMPARE(int(startedCount), 1);
    api_.pause();
    QVERIFY(api_.seek(1) < 0);
    api_.stop();
    api_.destroyWindow();
    api_.destroyWindow();
    QCoreApplication::processEvents();
    QVERIFY(panel_->findChildren<QWidget*>().isEmpty());
}

void PreviewLibraryTest::requestsRightAfterPlayAreNeverLost() {
    // The program calls Play from a worker thread and may ask for a stop, a pause or a seek
    // before that thread has got into Play. Each must reach the Play it was meant for.
    for (int i = 0; i < 200; ++i) {
        const QString round = QString::number(i);
        startedCount = 0;
        PlayOnWorker(Title1());
        // Rounds cycle through the three requests. Case 0 must end play within 500 ms. In case 1
        // the first picture must stay put. In case 2 the first picture is in chapter 5 / 2 = 2.
        switch (i % 3) {
            case 0: {
                api_.stop();
                QTRY_VERIFY2_WITH_TIMEOUT(returned_, qPrintable(round), 500);
                break;
            }
            case 1: {
                api_.pause();
                QTRY_VERIFY2_WITH_TIMEOUT(startedCount > 0, qPrintable(round), 1000);
                const int32_t held = api_.Sector();
                QTest::qWait(150);
                QVERIFY2(api_.Sector() == held, qPrintable(round));
                api_.stop();
                break;
            }
            case 2: {
                QCOMPARE(api_.seek(5), 0);
                QTRY_VERIFY2_WITH_TIMEOUT(startedCount > 0, qPrintable(round), 1000);
                QVERIFY2(api_.Sector() >= title1_[2].firstSector, qPrintable(round));
                api_.stop();
                break;
            }
        }
        // Each round waits for the worker and renews the window, so the next round starts as init
        // leaves things.
        QVERIFY(worker_->wait(1000));
        worker_.reset();
        api_.destroyWindow();
        InitWindow();
    }
}

// The first seek waits 300 ms, and later ones 20 ms. Each seek to 5 s must show a picture without
// ending play. The last pause resumes the run, which must then reach the end and return within 3
// s.
void PreviewLibraryTest::seekOnTheLastPictureKeepsPlaying() {
    PlayOnWorker(Title1());
    QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
    api_.pause();
    // Paused on the last second, with everything up to the end read and decoded: each seek
    // there shows its picture again and the run goes on.
    for (int i = 0; i < 20; ++i) {
        startedCount = 0;
        QCOMPARE(api_.seek(5), 0);
        QTRY_VERIFY_WITH_TIMEOUT(startedCount > 0, 1000);
        QTest::qWait(i == 0 ? 300 : 20);
        QVERIFY(!returned_);
        QVERIFY(api_.Sector() >= title1_[2].firstSector);
    }
    api_.pause();
    QTRY_VERIFY_WITH_TIMEOUT(returned_, 3000);
}

// QTEST_MAIN makes the QApplication the panels need, then runs each private slot, with init and
// cleanup around every test.
QTEST_MAIN(PreviewLibraryTest)
#include "preview_library_test.moc"
