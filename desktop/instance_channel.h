#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One window of an edition answers on a local socket in the user's runtime folder; a later
// start with files hands them to that window instead of opening a second one.
class InstanceChannel : public QObject {
    Q_OBJECT
  public:
    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket of an edition: $XDG_RUNTIME_DIR/video-converter.EDITION.socket.
    static QString SocketPath(const QString& edition);
    // Gives paths to the window listening at socketPath; true once it said it has them.
    static bool HandOver(const QString& socketPath, const QStringList& paths, int timeoutMs = 3000);

    // Answers at socketPath from now on. A socket left by a program that ended without
    // closing it is taken over; false when a live window already answers there.
    bool Listen(const QString& socketPath);

  signals:
    void PathsArrived(const QStringList& paths);

  private:
    void Read(QLocalSocket* socket);

    QLocalServer* server_ = nullptr;
};
