#pragma once

#include "platform/InstanceLock.h"

#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>

// Keeps one running copy of the program per user. The first process holds the instance lock and
// runs a local server; a later start asks it to show its window and then ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr char instanceKey[] = "Qm7TzR2vXw9KpL4nHs8DfY3cJb6GtA5e";
    static constexpr int replyTimeoutMs = 30000;
    // A local connect only waits when the owner's queue of new connections is full.
    static constexpr int connectTimeoutMs = 5000;
    // Bounds on what a local client can make the owner hold.
    static constexpr int readLimit = 1024;
    static constexpr int clientLimit = 8;
    static constexpr int clientDeadlineMs = 5000;

    static SingleInstance* instance();
    ~SingleInstance() override;

    // True: this process owns the guard and goes on. False: another copy runs; end now.
    bool tryToRun();

Q_SIGNALS:
    void activateWindow();

private Q_SLOTS:
    void connected();
    void errorOccured(QLocalSocket::LocalSocketError e);
    void newInstanceConnected();
    void readClients();
    void removeClients();
    void socketReading();

private:
    SingleInstance();
    explicit SingleInstance(const Platform::InstanceNames& names);
    bool isAnotherRunning();
    void release();
    void startServer();
    void dropClient(QLocalSocket* client);

    const QString serverName;
    Platform::InstanceLock lock;
    QLocalSocket socket;
    QString replyBuffer;
    QLocalServer server;
    QList<QLocalSocket*> clients;
    bool connecting = false;
    // A running copy answered the connect attempt.
    bool ownerReached = false;

    static int registerQmlType();
    static inline const int qmlRegistration = registerQmlType();
};
