#include "desktop/instance_channel.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QVariant>

namespace {

constexpr quint32 kMagic = 0x56434f50;  // "VCOP": paths to open
// The window has the paths; the sender, still waiting, lets it keep them. A sender that
// gave up waiting withdraws them by closing instead, and opens a window of its own: the
// paths end up in one window, whatever state the first one was in.
constexpr char kTaken = 'A';
constexpr char kKeep = 'K';
// How long a window waits for the word to keep paths it answered for.
constexpr int kKeepWaitMs = 10000;
// A message larger than any list of paths is not ours.
constexpr qint64 kMaxMessage = 16 * 1024 * 1024;

}  // namespace

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::SocketPath(const QString& edition) {
    // Qt falls back to a private folder of its own where XDG_RUNTIME_DIR is not set.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QStringLiteral("video-converter.%1.socket").arg(edition));
}

bool InstanceChannel::HandOver(const QString& socketPath, const QStringList& paths, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(qMin(timeoutMs, 1000)))
        return false;  // nobody there, or a socket whose window is gone
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << paths;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    char answer = 0;
    if (!socket.getChar(&answer) || answer != kTaken)
        return false;
    // From here the paths are the other window's: said, and waited for until sent.
    socket.putChar(kKeep);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool InstanceChannel::Listen(const QString& socketPath) {
    delete server_;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath)) {
        if (server_->serverError() != QAbstractSocket::AddressInUseError)
            return false;
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        if (probe.waitForConnected(300))
            return false;  // a live window answers there
        // Its window ended without closing it.
        QLocalServer::removeServer(socketPath);
        if (!server_->listen(socketPath))
            return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
            Read(socket);
        }
    });
    return true;
}

void InstanceChannel::Read(QLocalSocket* socket) {
    // Answered already: the paths wait for the sender's word to keep them.
    if (socket->property("vc_paths").isValid()) {
        char word = 0;
        if (!socket->getChar(&word))
            return;
        const QStringList paths = socket->property("vc_paths").toStringList();
        socket->setProperty("vc_paths", QVariant());
        socket->disconnectFromServer();
        if (word == kKeep && !paths.isEmpty())
            emit PathsArrived(paths);
        return;
    }
    if (socket->bytesAvailable() > kMaxMessage) {
        socket->abort();
        return;
    }
    QDataStream in(socket);
    in.setVersion(QDataStream::Qt_6_0);
    in.startTransaction();
    quint32 magic = 0;
    QStringList paths;
    in >> magic >> paths;
    if (!in.commitTransaction())
        return;  // the rest is still coming
    if (magic != kMagic) {
        socket->abort();
        return;
    }
    // Said before the paths are added: the other start need not wait for the probes.
    // A sender gone meanwhile (it gave up waiting) never says to keep them: they are
    // dropped with the connection.
    socket->setProperty("vc_paths", paths);
    socket->putChar(kTaken);
    socket->flush();
    QTimer::singleShot(kKeepWaitMs, socket, [socket] { socket->abort(); });
    if (socket->bytesAvailable() > 0)
        Read(socket);
}
