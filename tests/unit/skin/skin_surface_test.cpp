/*
 * Tests SkinSurface by sending made-up mouse events straight to the widget. They check which
 * object each signal names, how a slider drag maps pointer x onto a 0..10000 position, and that
 * swapping skins or forms keeps state consistent. Before each test the fixture writes kSkin to a
 * temporary directory, loads it, and applies form "main", so every test starts on that form.
 * Press, Move and Release build events in surface coordinates. The last tests cover
 * SkinProgressBar, which sets a bound object's width from a value clamped to 0..10000.
 */
#include "skin/skin_surface.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "skin/skin_progress_bar.h"

namespace {

// A form with overlapping objects: "back" covers everything, "glass" lies
// over "button" but lets the pointer through, "bar" is a slider.
const char* const kSkin =
    "[form.main]\nSize=300,100\nFill=#ffffff\n"
    "[main.back]\nKind=Rectangle\nRect=0,0,300,100\n"
    "[main.button]\nKind=ClickArea\nRect=10,10,50,30\nHoverFill=#ff0000\n"
    "[main.glass]\nKind=Text\nRect=0,0,100,50\nMouse=0\n"
    "[main.hidden]\nKind=ClickArea\nRect=70,10,20,20\nVisible=0\n"
    "[main.bar]\nKind=Slider\nRect=100,60,110,20\nHandleWidth=10\n"
    "[main.pos]\nKind=Progress\nRect=20,90,201,4\nFill=#0000ff\n"
    "[form.other]\nSize=50,40\n"
    "[other.only]\nKind=ClickArea\nRect=0,0,50,40\n";

class SkinSurfaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = Write("skin.skn", kSkin);
        QString error;
        // The file must load before ApplyForm can pick a form from it.
        ASSERT_TRUE(surface_.LoadSkinFile(path_, &error)) << qPrintable(error);
        ASSERT_TRUE(surface_.ApplyForm("main", &error)) << qPrintable(error);
    }

    QString Write(const QString& name, const QByteArray& text) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        // The open result is not checked; any later failure shows up when the path is loaded.
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // A release reports no buttons held, while a press or a move reports the given button as
        // held. Every Move therefore looks like a drag with the left button down.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(at), surface_.mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        // sendEvent delivers synchronously, so the spies have recorded every signal by the time it
        // returns.
        QCoreApplication::sendEvent(&surface_, &event);
    }
    void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, at, b);
    }
    void Move(QPoint at) { Mouse(QEvent::MouseMove, at); }
    void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonRelease, at, b);
    }

    QTemporaryDir dir_;
    QString path_;
    SkinSurface surface_;
};

TEST_F(SkinSurfaceTest, FormSetsSizeAndObjectsAreFoundByExactName) {
    EXPECT_EQ(surface_.size(), QSize(300, 100));
    EXPECT_EQ(surface_.FormName(), "main");
    EXPECT_NE(surface_.Object("button"), nullptr);
    EXPECT_EQ(surface_.Object("Button"), nullptr);
    EXPECT_EQ(surface_.Object("button "), nullptr);
    // Names come in file order, including the invisible "hidden" object.
    EXPECT_EQ(surface_.ObjectNames(),
              QStringList({"back", "button", "glass", "hidden", "bar", "pos"}));

    QString error;
    EXPECT_FALSE(surface_.ApplyForm("cutter", &error));
    EXPECT_TRUE(error.contains("cutter"));
    ASSERT_TRUE(surface_.ApplyForm("other", &error));
    EXPECT_EQ(surface_.size(), QSize(50, 40));
    // Applying another form resizes the surface and drops the objects of the previous form.
    EXPECT_EQ(surface_.Object("button"), nullptr);
}

TEST_F(SkinSurfaceTest, ClickNamesTheTopmostObjectThatTakesTheMouse) {
    QSignalSpy clicks(&surface_, &SkinSurface::Click);
    // "glass" lies on top but lets the pointer through to "button".
    Press({20, 20});
    // (20,20) lies inside button (10..60, 10..40) and also inside glass (0..100, 0..50). Glass has
    // Mouse=0, so the pointer passes through it to the button.
    Release({20, 20});
    // "hidden" is invisible: the click goes to what lies below it.
    Press({75, 15});
    // (75,15) lies inside hidden (70..90, 10..30), but that object is invisible, so only back
    // remains below the pointer.
    Release({75, 15});
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks[0][0].toString(), "button");
    EXPECT_EQ(clicks[1][0].toString(), "back");
}

TEST_F(SkinSurfaceTest, ReleaseOutsideThePressedObjectIsNoClick) {
    QSignalSpy clicks(&surface_, &SkinSurface::Click);
    QSignalSpy ups(&surface_, &SkinSurface::MouseUp);
    Press({20, 20});
    // x 200 lies outside button's 10..60, so the press and release pair is not a click.
    Release({200, 20});
    EXPECT_EQ(clicks.count(), 0);
    // The pressed object still hears its release.
    ASSERT_EQ(ups.count(), 1);
    EXPECT_EQ(ups[0][0].toString(), "button");
    // A right click reports down and up but is no click.
    Press({20, 20}, Qt::RightButton);
    Release({20, 20}, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(SkinSurfaceTest, MouseMoveNamesTheObjectUnderThePointer) {
    QSignalSpy moves(&surface_, &SkinSurface::MouseMove);
    Move({20, 20});
    Move({250, 20});
    ASSERT_EQ(moves.count(), 2);
    EXPECT_EQ(moves[0][0].toString(), "button");
    EXPECT_EQ(moves[1][0].toString(), "back");
    surface_.Object("back")->SetVisible(false);
    Move({250, 20});
    // With back hidden, nothing lies under (250,20), yet MouseMove is still emitted, with an empty
    // name.
    EXPECT_EQ(moves.last()[0].toString(), QString());
}

TEST_F(SkinSurfaceTest, DisabledObjectReportsNoClickButStillItsHover) {
    SkinObject* button = surface_.Object("button");
    button->SetEnabled(false);
    QSignalSpy clicks(&surface_, &SkinSurface::Click);
    QSignalSpy downs(&surface_, &SkinSurface::MouseDown);
    QSignalSpy moves(&surface_, &SkinSurface::MouseMove);
    Move({20, 20});
    Press({20, 20});
    Release({20, 20});
    EXPECT_EQ(clicks.count(), 0);
    ASSERT_EQ(downs.count(), 1);
    // A disabled object is hit-tested for hover but not for presses, so MouseDown carries an empty
    // name.
    EXPECT_EQ(downs[0][0].toString(), QString());
    EXPECT_EQ(moves[0][0].toString(), "button");
}

TEST_F(SkinSurfaceTest, DraggingASliderTracksItsPositionAcrossTheWholeScale) {
    QSignalSpy track(&surface_, &SkinSurface::ScrollTrack);
    QSignalSpy downs(&surface_, &SkinSurface::MouseDown);
    QSignalSpy ups(&surface_, &SkinSurface::MouseUp);
    SkinObject* bar = surface_.Object("bar");
    // Handle 10 wide: the travel is 100 pixels from x 105 to 205.
    Press({155, 70});
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs[0][0].toString(), "bar");
    ASSERT_EQ(track.count(), 1);
    EXPECT_EQ(track[0][1].toInt(), 5000);
    // While the button stays down, moves drive the bar wherever the pointer goes. x 0 clamps to 0,
    // x 290 clamps to 10000, and x 130 is 25 pixels in, giving 2500.
    Move({0, 0});  // far left and off the bar: still the bar's drag
    EXPECT_EQ(bar->SliderPosition(), 0);
    Move({290, 99});
    EXPECT_EQ(bar->SliderPosition(), 10000);
    Move({130, 70});
    EXPECT_EQ(bar->SliderPosition(), 2500);
    Release({130, 95});
    EXPECT_EQ(ups.last()[0].toString(), "bar");
    // After the release, moving no longer drags.
    const int count = track.count();
    Move({200, 70});
    EXPECT_EQ(track.count(), count);
    // The last track signal is still the one from the drag, and it names the bar.
    EXPECT_EQ(track.last()[0].toString(), "bar");
}

TEST_F(SkinSurfaceTest, DisabledSliderDoesNotMove) {
    SkinObject* bar = surface_.Object("bar");
    bar->SetSliderPosition(1234);
    bar->SetEnabled(false);
    QSignalSpy track(&surface_, &SkinSurface::ScrollTrack);
    Press({200, 70});
    Move({110, 70});
    Release({110, 70});
    EXPECT_EQ(track.count(), 0);
    // A disabled slider ignores both the press and the drag, so the position set in code stays.
    EXPECT_EQ(bar->SliderPosition(), 1234);
    bar->SetSliderPosition(-5);
    // SetSliderPosition clamps to 0..10000 on both ends.
    EXPECT_EQ(bar->SliderPosition(), 0);
    bar->SetSliderPosition(20000);
    EXPECT_EQ(bar->SliderPosition(), 10000);
}

TEST_F(SkinSurfaceTest, HandlerThatReloadsTheSkinDuringAnEventIsSafe) {
    // A handler may replace every object; the surface must not touch the old ones.
    QObject::connect(&surface_, &SkinSurface::MouseUp, &surface_,
                     [this] { surface_.ApplyForm("other", nullptr); });
    QSignalSpy clicks(&surface_, &SkinSurface::Click);
    Press({20, 20});
    Release({20, 20});
    // The pressed object no longer exists after the swap, so no Click follows.
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(surface_.FormName(), "other");
}

TEST_F(SkinSurfaceTest, MissingPictureFailsNamingTheFileAndKeepsTheOldSkin) {
    const QString broken = Write("broken.skn",
                                 "[form.main]\nSize=10,10\n"
                                 "[main.a]\nKind=ClickArea\nRect=0,0,5,5\nImage=pics\\gone.bmp\n");
    QString error;
    EXPECT_FALSE(surface_.LoadSkinFile(broken, &error));
    // The error names the picture's resolved path, with a forward slash in place of the written
    // backslash.
    EXPECT_TRUE(error.contains("pics/gone.bmp")) << qPrintable(error);
    // The failed load leaves the current skin and its objects in place.
    EXPECT_NE(surface_.Object("button"), nullptr);

    QImage picture(5, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QDir(dir_.path()).mkdir("pics");
    ASSERT_TRUE(picture.save(dir_.filePath("pics/gone.bmp")));
    // Once the picture exists, the same file loads.
    EXPECT_TRUE(surface_.LoadSkinFile(broken, &error)) << qPrintable(error);
}

TEST_F(SkinSurfaceTest, ProgressPictureShowsOnlyUpToItsBarValue) {
    SkinProgressBar bar;
    // The full width is 201, so SetValue(5000) gives 100.5 pixels, which rounds to 101 and keeps
    // left edge 20.
    bar.Bind(surface_.Object("pos"), 201);
    bar.SetValue(5000);
    EXPECT_EQ(surface_.Object("pos")->Rect(), QRect(20, 90, 101, 4));  // 100.5 rounds up
    const QImage shot = surface_.grab().toImage();
    // Pixel x 30 falls within the shortened bar (20..120) and shows its blue fill. Pixel x 200
    // lies past the bar's edge and shows the form's white fill.
    EXPECT_EQ(shot.pixelColor(30, 91), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(200, 91), QColor(Qt::white));
}

TEST(SkinProgressBarTest, RightEdgeRoundsToTheNearestPixelAndClamps) {
    // The arguments are left edge, full width and value, and the result is left +
    // round(width*value/10000). For width 559, value 8 gives 0.447 and rounds down, while value 9
    // gives 0.503 and rounds up.
    EXPECT_EQ(SkinProgressBar::RightEdgeFor(10, 559, 0), 10);
    EXPECT_EQ(SkinProgressBar::RightEdgeFor(10, 559, 8), 10);     // 0.447 px
    EXPECT_EQ(SkinProgressBar::RightEdgeFor(10, 559, 9), 11);     // 0.503 px
    EXPECT_EQ(SkinProgressBar::RightEdgeFor(0, 201, 4950), 99);   // 99.495
    EXPECT_EQ(SkinProgressBar::RightEdgeFor(0, 201, 4951), 100);  // 99.515
    EXPECT_EQ(SkinProgressBar::RightEdgeFor(0, 509, 10000), 509);
    // Values above 10000 clamp to the full width. The INT_MAX and INT_MIN cases check that
    // clamping happens without overflow.
    EXPECT_EQ(SkinProgressBar::RightEdgeFor(0, 509, 10001), 509);
    EXPECT_EQ(SkinProgressBar::RightEdgeFor(0, 509, INT_MAX), 509);
    EXPECT_EQ(SkinProgressBar::RightEdgeFor(7, 509, -1), 7);
    EXPECT_EQ(SkinProgressBar::RightEdgeFor(7, 509, INT_MIN), 7);
}

TEST(SkinProgressBarTest, KeepsTheBoundLeftEdgeAndTheClampedValue) {
    SkinObjectSpec spec;
    spec.name = "bar";
    spec.kind = SkinObjectKind::Progress;
    spec.rect = QRect(40, 5, 300, 8);
    // An object built straight from a spec, with no surface as parent.
    SkinObject object(nullptr, spec);
    SkinProgressBar bar;
    // The bound width 559 replaces the spec's 300 as the full width.
    bar.Bind(&object, 559);
    bar.SetValue(20000);
    EXPECT_EQ(bar.Value(), 10000);
    EXPECT_EQ(object.Rect(), QRect(40, 5, 559, 8));
    bar.SetValue(-50);
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(object.Rect().left(), 40);
    // A value clamped to 0 leaves a zero-width rectangle that still has its bound left edge.
    EXPECT_EQ(object.Rect().width(), 0);
    // Setting a value again and again never drifts from the bound rectangle.
    for (int v : {3333, 6666, 1, 9999})
        bar.SetValue(v);
    // Each value is worked out from the bound left edge and width, not from the current rectangle,
    // so repeated calls end exactly where one call to 10000 would.
    EXPECT_EQ(object.Rect(), QRect(40, 5, 559, 8));

    SkinProgressBar unbound;
    unbound.SetValue(500);  // no object: keeps the value, touches nothing
    EXPECT_EQ(unbound.Value(), 500);
}

}  // namespace
