#pragma once

#include <QImage>
#include <QString>

class MainWindow;

// Makes the clock disc (tests/fixtures/make_dvd_clock.sh) in folder; false on failure.
bool MakeClockDisc(const QString& folder);
// Chooses folder in the folder chooser that Add DVD opens, and adds the disc.
void AddDisc(MainWindow& w, const QString& folder);
// The second a picture of the clock disc shows, from the grey of its top-left quarter.
int SecondShown(const QImage& picture);
// The same for the first picture of a converted file (via ffmpeg), -1 when unreadable.
int FirstSecondOf(const QString& mediaFile);
// Drags a play bar ("play_bar" or "cut_play_bar") to the position of second s of a
// title of the given length, and lets go.
void DragBarTo(MainWindow& w, const QString& bar, int second, int length);
// The text of a skin object of the main window or, with cutter, of the cutter.
QString SkinText(MainWindow& w, const QString& object, bool cutter = false);
