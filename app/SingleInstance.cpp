#include "app/SingleInstance.h"

#include "app/InstanceProtocol.h"
#include "platform/InstanceNames.h"
#include "settings/LogsWriter.h"
#include "settings/QmlSingleton.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <cstring>

namespace {
Q_LOGGING_CATEGORY(lcInstance, "tarn.instance")
} // namespace

SingleInstance* SingleInstance::instance() {
    static SingleInstance guard;
    return &guard;
}

int SingleInstance::registerQmlType() {
    return registerQmlSingleton<SingleInstance>("SingleInstance");
}

SingleInstance::SingleInstance()
    : SingleInstance(Platform::instanceNames(QString::fromLatin1(instanceKey))) {}

SingleInstance::SingleInstance(const Platform::InstanceNames& names)
    : serverName(names.serverName)
    , lock(names) {
    // Whatever the other end sends, no more than this is held here.
    socket.setReadBufferSize(readLimit);
    connect(&socket, &QLocalSocket::connected, this, &SingleInstance::connected);
    connect(&socket, &QLocalSocket::errorOccurred, this, &SingleInstance::errorOccured);
    connect(&server, &QLocalServer::newConnection, this, &SingleInstance::newInstanceConnected);
    // Without a private place there is nobody to ask; tryToRun logs why.
    if (serverName.isEmpty())
        return;

    LogsWriter::write(QStringLiteral("Connecting local socket to %1...").arg(serverName));
    // Startup decides right after construction, so the outcome is awaited here.
    connecting = true;
    socket.connectToServer(serverName, QIODevice::ReadWrite);
    if (connecting && socket.state() == QLocalSocket::ConnectingState)
        socket.waitForConnected(connectTimeoutMs);
    // An outcome the socket has not signalled yet is taken as it stands.
    if (connecting && socket.state() == QLocalSocket::ConnectedState) {
        connected();
    } else if (connecting) {
        const QLocalSocket::LocalSocketError error = socket.state() == QLocalSocket::ConnectingState
                                                         ? QLocalSocket::SocketTimeoutError
                                                         : socket.error();
        socket.abort();
        if (connecting)
            errorOccured(error);
    }
}

SingleInstance::~SingleInstance() {
    // The socket's name goes before the lock: once the lock is free a new owner may listen on
    // that name, and closing the server afterwards would remove the new owner's socket.
    server.close();
    release();
}

bool SingleInstance::tryToRun() {
    if (isAnotherRunning())
        return false;
    if (!lock.isHeld()) {
        // Without the lock a copy that answered is all there is to go by; a lock that cannot be
        // had must not keep the program from starting.
        if (ownerReached)
            return false;
        LogsWriter::write(
            QStringLiteral("Single-instance lock unavailable (%1), starting without it...")
                .arg(lock.problem()));
    }
    startServer();
    return true;
}

bool SingleInstance::isAnotherRunning() {
    return lock.tryAcquire() == Platform::InstanceLock::HeldElsewhere;
}

void SingleInstance::release() {
    lock.release();
}

void SingleInstance::startServer() {
    if (server.isListening() || serverName.isEmpty())
        return;
    // Only the lock's holder listens, so a name still present belongs to a dead owner.
    if (lock.isHeld())
        QLocalServer::removeServer(serverName);
    if (server.listen(serverName))
        return;
    // Without the channel a later start cannot bring this window forward, yet it still ends.
    LogsWriter::write(QStringLiteral("Failed to start listening to %1 server: %2")
                          .arg(serverName, server.errorString()));
}

void SingleInstance::connected() {
    if (!connecting)
        return;
    connecting = false;
    ownerReached = true;
    LogsWriter::write(QStringLiteral(
        "Socket connected, this is not the first application instance, sending show command..."));
    socket.write(InstanceProtocol::showCommand, qstrlen(InstanceProtocol::showCommand));
    socket.flush();
    socket.waitForReadyRead(replyTimeoutMs);
    socketReading();
}

void SingleInstance::errorOccured(QLocalSocket::LocalSocketError e) {
    // Only the connect attempt decides; errors of an established exchange are its own business.
    if (!connecting) {
        qCDebug(lcInstance) << "instance socket:" << e;
        return;
    }
    connecting = false;
    if (e == QLocalSocket::ServerNotFoundError)
        LogsWriter::write(
            QStringLiteral("This is the only instance of Tarn VPN, starting server and app..."));
    else
        LogsWriter::write(
            QStringLiteral("Socket connect error %1, starting server and app...").arg(int(e)));
    socket.close();
    // The server starts in tryToRun once the lock is ours: a process that loses a race of two
    // starts must not take the name from the one that wins it.
}

void SingleInstance::newInstanceConnected() {
    while (QLocalSocket* client = server.nextPendingConnection()) {
        // Silent clients must not shut out a later start, so the oldest one gives way.
        if (clients.size() >= clientLimit)
            dropClient(clients.first());
        clients.append(client);
        client->setReadBufferSize(readLimit);
        connect(client, &QLocalSocket::readyRead, this, &SingleInstance::readClients);
        connect(client, &QLocalSocket::disconnected, this, &SingleInstance::removeClients);
        // A later start speaks at once; a client that lingers only holds a place.
        QTimer::singleShot(clientDeadlineMs, client, [this, client] { dropClient(client); });
    }
}

void SingleInstance::readClients() {
    QPointer<QLocalSocket> client = qobject_cast<QLocalSocket*>(sender());
    if (!client || !clients.contains(client))
        return;
    const QByteArray chunk = client->readAll();
    if (InstanceProtocol::commandWord(chunk) != "SHOW")
        return;

    // One request, one reply: a client that goes on sending is not read again.
    disconnect(client, &QLocalSocket::readyRead, this, &SingleInstance::readClients);
    qCDebug(lcInstance) << "show command from a later instance";
    Q_EMIT activateWindow();
    if (client)
        client->write(InstanceProtocol::reply(QCoreApplication::applicationPid()));
}

void SingleInstance::removeClients() {
    dropClient(qobject_cast<QLocalSocket*>(sender()));
}

void SingleInstance::dropClient(QLocalSocket* client) {
    if (!client || !clients.removeOne(client))
        return;
    client->disconnect(this);
    client->abort();
    client->deleteLater();
}

void SingleInstance::socketReading() {
    if (socket.state() != QLocalSocket::ConnectedState) {
        LogsWriter::write(QStringLiteral("Socket is not connected %1").arg(int(socket.state())));
        return;
    }
    replyBuffer += InstanceProtocol::replyText(socket.readAll());
    const InstanceProtocol::Reply reply = InstanceProtocol::parseReply(replyBuffer);
    if (!reply.complete)
        return;
    const uint pid = reply.pid;
    if (pid != 0)
        Platform::bringWindowForward(pid, QStringLiteral("Tarn VPN"));
    LogsWriter::write(
        QStringLiteral("Show command response received, pid = %1, activating and quitting...")
            .arg(pid));
    QCoreApplication::quit();
}
