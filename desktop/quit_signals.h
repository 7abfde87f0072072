#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the main thread, so that
// the program can keep its settings and stop its encoder before it ends
// (a logout, "kill", a closed terminal). A signal ignored from the start
// (nohup) stays ignored. One instance per program.
class QuitSignals : public QObject {
    Q_OBJECT
  public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

  signals:
    void Received(int signal);

  private:
    void ReadPending();

    QSocketNotifier* notifier_ = nullptr;
};
