/*
 * Puts a local socket and a TCP socket behind one management connection: open picks one by the
 * endpoint and records it in m_device, and the connected and readyRead signals of both feed this
 * object's own. Socket errors are logged, and those meaning nothing is listening become
 * notListening.
 */
#include "connect/ManagementSocket.h"

#include <QDebug>

ManagementSocket::ManagementSocket(QObject* parent)
    : QObject(parent) {
    connect(&m_local, &QLocalSocket::connected, this, &ManagementSocket::connected);
    connect(&m_tcp, &QTcpSocket::connected, this, &ManagementSocket::connected);
    connect(&m_local, &QLocalSocket::readyRead, this, &ManagementSocket::readyRead);
    connect(&m_tcp, &QTcpSocket::readyRead, this, &ManagementSocket::readyRead);
    connect(&m_local, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError e) {
        qDebug() << m_local.errorString();
        // Only a missing or refusing server counts as not listening; other errors are logged and
        // nothing more.
        if (e == QLocalSocket::ServerNotFoundError || e == QLocalSocket::ConnectionRefusedError)
            Q_EMIT notListening();
    });
    connect(&m_tcp, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        qDebug() << m_tcp.errorString();
        if (e == QAbstractSocket::ConnectionRefusedError)
            Q_EMIT notListening();
    });
}

void ManagementSocket::open(const Platform::ManagementEndpoint& endpoint) {
    // Nothing happens unless both sockets are unconnected, so a call while an attempt is under way
    // is ignored.
    if (!isIdle())
        return;
    // A non-empty socket path wins over address and port.
    if (!endpoint.socketPath.isEmpty()) {
        m_device = &m_local;
        m_local.connectToServer(endpoint.socketPath, QIODevice::ReadWrite);
    } else {
        m_device = &m_tcp;
        m_tcp.connectToHost(endpoint.address, endpoint.port, QIODevice::ReadWrite);
    }
}

void ManagementSocket::abort() {
    // Both are aborted because either one may be the socket in use.
    m_local.abort();
    m_tcp.abort();
}

bool ManagementSocket::isConnected() const {
    return m_local.state() == QLocalSocket::ConnectedState ||
           m_tcp.state() == QAbstractSocket::ConnectedState;
}

bool ManagementSocket::isIdle() const {
    return m_local.state() == QLocalSocket::UnconnectedState &&
           m_tcp.state() == QAbstractSocket::UnconnectedState;
}
