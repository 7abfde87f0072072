#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// Waits for the drive that holds a folder to answer. Asking for a volume's
// name and file system blocks until an optical drive has spun up (or given
// up), so the question is asked on a worker thread while the window keeps
// handling events and polls Waiting().
//
//   DriveWait wait;
//   wait.Start(folder, [] { QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection); });
//   while (wait.Waiting())
//       QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
class DriveWait {
  public:
    // Starts the question. finished, if given, is called on the worker thread
    // after Waiting() has become false (for waking an event loop). A second
    // Start while waiting is ignored.
    void Start(const QString& folder, std::function<void()> finished = {});

    bool Waiting() const;

    // The answer, once Waiting() is false: the volume's name and file system
    // (empty when the folder lies on no mounted volume).
    QString VolumeName() const;
    QString FileSystem() const;

  private:
    struct State;
    // Shared with the worker, which may outlive this object.
    std::shared_ptr<State> state_;
};
