#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "desktop/instance_channel.h"

class MainWindow;
class SessionWorld;

// Moments that last a few hundred milliseconds in a real session, held long enough for the
// next actions to land inside them: a job about to end (its encoders stopped near 100 %),
// an output check under way (its probe stopped), and a hand-over from a later start while
// the window thread is busy. The window gets later starts' files on a socket of the
// session's own, as the program's main does.
class SessionHolds : public QObject {
  public:
    SessionHolds(MainWindow& window, const SessionWorld& world);
    ~SessionHolds() override;

    // One hold, chosen and timed by arg; returns what it did, for the log.
    QString Hold(uint32_t arg);
    // A hand-over's files reach the window once if its sender was told they were taken, and
    // never if the sender gave up and took them back.
    QString HandOversKept() const;

  private:
    struct HandOver {
        QString token;                 // a path naming this hand-over among the ones sent
        std::atomic<int> outcome{-1};  // -1 waiting, 0 taken back, 1 taken
        int arrived = 0;
    };

    QString HoldJobEnd(int ms);
    QString HoldOutputCheck(int ms);
    QString HoldHandOver(int ms);
    // Stops the processes the finder returns once it returns any, within a few seconds,
    // and lets them go on ms later.
    void StopWhenFound(const std::function<QList<qint64>()>& find, int ms);
    void Arrived(const QStringList& paths);

    MainWindow& window_;
    const SessionWorld& world_;
    InstanceChannel channel_;
    QString socket_;
    std::vector<std::unique_ptr<HandOver>> handOvers_;
    std::vector<std::thread> senders_;
    QList<qint64> stopped_;
};
