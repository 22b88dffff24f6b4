/*
 * Carries one fixed request and one fixed reply over a local socket, with the client and the
 * server end in the same class. A launch calls askRunningInstance() first and listen() only when
 * nobody answered. After that, accept() handles connections from the event loop, and a valid
 * request ends in onReopen.
 */
#include "ReopenChannel.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

namespace framewell {

namespace {
constexpr qint64 maxRequestBytes = 64; // anything longer is not our request
}

ReopenChannel::ReopenChannel(QString socketPath) : path_(std::move(socketPath)) {
}

ReopenChannel::~ReopenChannel() = default;

QString ReopenChannel::defaultSocketPath() {
    // Qt checks that the directory belongs to the user and is private, and makes one if it is missing.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        runtime = QDir::tempPath();
    }
    return QDir(runtime).filePath("framewell.socket");
}

// The timeout applies to each wait separately, so with 2000 ms the connect, write and read steps
// can together take longer than two seconds.
bool ReopenChannel::askRunningInstance(int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    // The reply may arrive in pieces, so this waits until at least its 3 bytes are buffered.
    while (socket.bytesAvailable() < static_cast<qint64>(qstrlen(reply))) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            return false;
        }
    }
    return socket.readAll().startsWith(reply);
}

bool ReopenChannel::listen() {
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path_)) {
        // Nobody answered askRunningInstance(), so a socket file that is still there is stale.
        if (server_->serverError() != QAbstractSocket::AddressInUseError ||
            !QLocalServer::removeServer(path_) || !server_->listen(path_)) {
            return false;
        }
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { accept(); });
    return true;
}

QString ReopenChannel::errorString() const {
    return server_ ? server_->errorString() : QString();
}

void ReopenChannel::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Deletion is deferred because the calls in the handler below can emit disconnected while
        // it is still using the socket.
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (socket->bytesAvailable() > maxRequestBytes) {
                socket->abort();
                return;
            }
            // An incomplete line stays buffered, and the next readyRead looks at it again.
            if (!socket->canReadLine()) {
                return;
            }
            QByteArray line = socket->readLine(maxRequestBytes);
            if (line != request) {
                socket->abort();
                return;
            }
            socket->write(reply);
            socket->flush();
            socket->disconnectFromServer();
            // Runs after the reply is sent, so the waiting launch is not held up by what the
            // callback does.
            if (onReopen) {
                onReopen();
            }
        });
    }
}

} // namespace framewell
