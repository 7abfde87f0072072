/*
 * Tests ImageButton by writing three solid 20x10 bitmaps (white for normal, blue for hover, gray
 * for disabled), loading them and sampling the centre pixel of a grab to see which picture is
 * shown. Enter, leave and mouse events are built by hand and sent straight to the button, so no
 * window or pointer is needed. The tests cover the looks, the Entered, Left, Pressed and Clicked
 * signals, the rule that a click needs both press and release inside, and a failed load that keeps
 * the old pictures.
 */
#include "skin/image_button.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

class ImageButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        normal_ = Picture("n.bmp", Qt::white);
        hover_ = Picture("on.bmp", Qt::blue);
        disabled_ = Picture("D.bmp", Qt::gray);
        QString error;
        ASSERT_TRUE(button_.LoadImages(normal_, hover_, disabled_, &error)) << qPrintable(error);
        button_.resize(20, 10);
    }

    // A single fill colour means any pixel tells which of the three pictures is shown.
    QString Picture(const QString& name, Qt::GlobalColor color) {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir_.filePath(name);
        image.save(path);
        return path;
    }

    // (10, 5) is the centre of the 20x10 button.
    QColor Shown() { return button_.grab().toImage().pixelColor(10, 5); }

    void Send(QEvent::Type type, QPoint at) {
        // After a release no button is held, so the buttons state is NoButton for a release and
        // LeftButton for a press.
        QMouseEvent e(type, QPointF(at), button_.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&button_, &e);
    }
    void Enter() {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&button_, &e);
    }
    void Leave() {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(&button_, &e);
    }

    QTemporaryDir dir_;
    QString normal_, hover_, disabled_;
    // Built with the name "bt_test" and resized to the pictures' 20x10 in SetUp.
    ImageButton button_{"bt_test"};
};

TEST_F(ImageButtonTest, ShowsNormalHoverAndDisabledPictures) {
    EXPECT_EQ(Shown(), QColor(Qt::white));
    QSignalSpy entered(&button_, &ImageButton::Entered);
    QSignalSpy left(&button_, &ImageButton::Left);
    Enter();
    EXPECT_EQ(Shown(), QColor(Qt::blue));
    EXPECT_EQ(entered.count(), 1);
    // Disabling under the pointer drops the hover look at once.
    button_.setEnabled(false);
    EXPECT_EQ(Shown(), QColor(Qt::gray));
    Leave();
    // The pointer leaves before the button is enabled again, so it comes back showing the normal
    // white picture rather than the hover one.
    button_.setEnabled(true);
    EXPECT_EQ(Shown(), QColor(Qt::white));
    EXPECT_EQ(left.count(), 1);
}

TEST_F(ImageButtonTest, DisabledButtonNeitherHoversNorClicks) {
    button_.setEnabled(false);
    QSignalSpy entered(&button_, &ImageButton::Entered);
    QSignalSpy clicked(&button_, &ImageButton::Clicked);
    QSignalSpy pressed(&button_, &ImageButton::Pressed);
    Enter();
    Send(QEvent::MouseButtonPress, {5, 5});
    Send(QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(entered.count(), 0);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(Shown(), QColor(Qt::gray));
}

TEST_F(ImageButtonTest, ClickNeedsPressAndReleaseInside) {
    QSignalSpy clicked(&button_, &ImageButton::Clicked);
    QSignalSpy pressed(&button_, &ImageButton::Pressed);
    Send(QEvent::MouseButtonPress, {5, 5});
    // x = 50 lies outside the 20-pixel width, so this release ends the press without a click.
    Send(QEvent::MouseButtonRelease, {50, 5});
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(clicked.count(), 0);
    // With no press pending, a release inside the button does not count as a click.
    Send(QEvent::MouseButtonRelease, {5, 5});  // a release without a press
    EXPECT_EQ(clicked.count(), 0);
    Send(QEvent::MouseButtonPress, {5, 5});
    Send(QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ImageButtonTest, MissingPictureIsNamedAndTheOldPicturesStay) {
    const QString gone = dir_.filePath("goneon.bmp");
    QString error;
    // Only the hover path is missing, and the call must fail and name that path.
    EXPECT_FALSE(button_.LoadImages(normal_, gone, disabled_, &error));
    EXPECT_TRUE(error.contains(gone)) << qPrintable(error);
    Enter();
    // The hover picture loaded in SetUp is still in use after the failed load.
    EXPECT_EQ(Shown(), QColor(Qt::blue));
}

}  // namespace
