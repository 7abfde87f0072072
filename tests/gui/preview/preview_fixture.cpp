/*
 * Helpers for the preview tests: they make the clock disc by script, add a disc through the folder
 * chooser, read which second a picture shows, drag skin bars, read skin text, and build the
 * standard cut steps. Reading a second relies on the clock pictures carrying luma 20 + 5 × second
 * in their top-left quarter.
 */
#include "tests/gui/preview/preview_fixture.h"

#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <cmath>

#include "app/main_window.h"
#include "desktop/folder_dialog.h"
#include "preview/preview_player.h"
#include "skin/skin_surface.h"
#include "tests/gui/support/window_session.h"

namespace {

// The grey a luma value of the disc's clock box becomes in RGB (video range).
int SecondOfLuma(double luma) {
    // Inverts luma = 20 + 5 × second, rounding to the nearest second: luma 61 gives 8.2, which
    // rounds to 8.
    return static_cast<int>(std::lround((luma - 20.0) / 5.0));
}

}  // namespace

bool MakeClockDisc(const QString& folder) {
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    // The script's folder comes from VC_FIXTURE_SCRIPTS. The script gets up to 300 s, and any
    // nonzero exit counts as failure.
    make.start("bash", {qEnvironmentVariable("VC_FIXTURE_SCRIPTS") + "/make_dvd_clock.sh", folder});
    return make.waitForFinished(300000) && make.exitCode() == 0;
}

void AddDisc(MainWindow& w, const QString& folder) {
    // The selection is posted with a zero timer, so it runs from the event loop after the dvdopen
    // click has begun, not before it.
    QTimer::singleShot(0, &w, [&w, folder] {
        w.FolderChooser()->SelectFolder(folder);
        w.FolderChooser()->ConfirmSelection();
    });
    w.OnSkinClick("dvdopen");
    WaitForAdding(w);
}

int SecondShown(const QImage& picture) {
    if (picture.isNull())
        return -1;
    // The middle of the top-left quarter.
    const QColor grey = picture.pixelColor(picture.width() / 4, picture.height() / 4);
    // Maps full-range green back to video range: 0 becomes 16 and 255 becomes 235.
    const double luma = 16.0 + grey.green() * 219.0 / 255.0;
    return SecondOfLuma(luma);
}

int FirstSecondOf(const QString& mediaFile) {
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-nostdin", "-i", mediaFile, "-frames:v", "1", "-vf",
                       "scale=64:48", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    p.waitForFinished(60000);
    const QByteArray y = p.readAllStandardOutput();
    // Fewer than 64×48 bytes means no picture was decoded. Byte 12·64+16 is row 12, column 16, the
    // middle of the top-left quarter.
    if (y.size() < 64 * 48)
        return -1;
    // ffmpeg gives full-range grey; the disc's luma is video range.
    return SecondOfLuma(16.0 + static_cast<unsigned char>(y[12 * 64 + 16]) * 219.0 / 255.0);
}

void DragBarTo(MainWindow& w, const QString& bar, int second, int length) {
    const bool cutter = bar.startsWith("cut_");
    SkinSurface* surface = cutter ? w.CutterSkin() : w.Skin();
    // Positions run on a scale of 10000 for the whole length: 7 s of 20 gives 3500.
    const int position = second * 10000 / length;
    w.OnSkinMouseDown(bar, Qt::LeftButton, {});
    surface->Object(bar)->SetSliderPosition(position);
    w.OnSkinScrollTrack(bar, position);
    w.OnSkinMouseUp(bar, Qt::LeftButton, {});
}

QString SkinText(MainWindow& w, const QString& object, bool cutter) {
    SkinObject* found = (cutter ? w.CutterSkin() : w.Skin())->Object(object);
    return found ? found->Text() : QString();
}

// The steps wait for the clock, drag to 7 s and wait for 00:00:08 before marking the begin. They
// then drag to 14 s and wait for 00:00:15 before marking the end and closing the cutter.
std::vector<std::function<bool()>> CutMarkSteps(MainWindow& w, int length) {
    return {
        [&w] { return w.Preview()->ClockRunning(); },
        [&w, length] {
            DragBarTo(w, "cut_play_bar", 7, length);
            return true;
        },
        [&w] { return SkinText(w, "cut_play_time", true) == "00:00:08"; },
        [&w, length] {
            w.OnSkinClick("begin");
            DragBarTo(w, "cut_play_bar", 14, length);
            return true;
        },
        [&w] { return SkinText(w, "cut_play_time", true) == "00:00:15"; },
        [&w] {
            w.OnSkinClick("end");
            w.OnSkinClick("cutclose");
            return true;
        },
    };
}
