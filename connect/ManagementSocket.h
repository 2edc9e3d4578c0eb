#pragma once

#include "platform/ManagementEndpoint.h"

#include <QLocalSocket>
#include <QObject>
#include <QTcpSocket>

// The client end of openvpn's management channel, whichever kind of socket the system gives.
class ManagementSocket : public QObject {
    Q_OBJECT

public:
    explicit ManagementSocket(QObject* parent = nullptr);

    // One connection attempt; notListening() tells that openvpn has not opened the channel yet.
    void open(const Platform::ManagementEndpoint& endpoint);
    void abort();
    bool isConnected() const;
    bool isIdle() const;

    bool canReadLine() const { return m_device->canReadLine(); }
    QByteArray readLine() { return m_device->readLine(); }
    QByteArray peek(qint64 size) { return m_device->peek(size); }
    QByteArray read(qint64 size) { return m_device->read(size); }
    qint64 bytesAvailable() const { return m_device->bytesAvailable(); }
    void write(const QByteArray& bytes) { m_device->write(bytes); }
    QString errorString() const { return m_device->errorString(); }

Q_SIGNALS:
    void connected();
    void readyRead();
    void notListening();

private:
    QLocalSocket m_local;
    QTcpSocket m_tcp;
    QIODevice* m_device = &m_local;
};
