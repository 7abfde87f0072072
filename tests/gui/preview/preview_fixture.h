#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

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

// Runs steps one after another from a timer while the cutter's play holds
// the window thread; each step returns true when it is done.
class Script : public QObject {
  public:
    explicit Script(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (next_ < steps_.size() && steps_[next_]())
                ++next_;
            if (next_ == steps_.size())
                timer_.stop();
        });
        timer_.start(50);
    }
    bool Done() const { return next_ == steps_.size(); }

  private:
    std::vector<std::function<bool()>> steps_;
    size_t next_ = 0;
    QTimer timer_;
};

// The steps of a user marking 00:00:08 to 00:00:15 of a title of the given length in the
// cutter while it plays, then closing the cutter (which stops the preview first).
std::vector<std::function<bool()>> CutMarkSteps(MainWindow& w, int length);
