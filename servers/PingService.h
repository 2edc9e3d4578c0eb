#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <memory>

class Ping;

namespace Platform {
class EchoSource;
}

// Measures the round-trip time to one server with ICMP echoes and keeps the result in a Ping
// record. A round never blocks: its echoes go out through the shared echo engine, which measures
// every server at the same time, and the statistics are applied on the service's own thread.
class PingService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(Ping* pingData READ pingData NOTIFY pingDataChanged)

public:
    explicit PingService(QObject* parent = nullptr);
    ~PingService() override;

    QHostAddress address() const { return m_address; }
    void setAddress(const QHostAddress& address);

    Ping* pingData() const { return m_pingData; }
    bool running() const { return m_running; }
    void setRunning(bool running);

    // Where rounds started from now on send their echoes; nullptr means the system's engine.
    // Tests use it to script replies and to keep echoes away from real networks.
    static void setEchoSource(Platform::EchoSource* source);

public Q_SLOTS:
    // One round of echoes, sent one after the other. Returns at once; may be called from any
    // thread, the round itself runs on the service's thread.
    virtual void measure();

Q_SIGNALS:
    void runningChanged();
    void pingDataChanged();
    void pingChanged(Ping* ping);

private:
    struct Round {
        QHostAddress address;
        int count = 0;
        int timeout = 0;
        QPointer<Platform::EchoSource> source;
        int finished = 0;
        QVector<int> times;
    };

    static int registerQmlType();
    static inline const int qmlRegistration = registerQmlType();

    void sendEcho(const std::shared_ptr<Round>& round);
    void apply(const Round& round);

    QHostAddress m_address;
    Ping* m_pingData;
    int m_timeout = 1000;
    int m_count = 4;
    bool m_running = false;
};
