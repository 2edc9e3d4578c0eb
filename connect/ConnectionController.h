#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

class Connection;
class OVPNConnection;
class VpnServer;

// The VPN connection's state machine as the UI and the tray drive it: ask the service for a
// profile, start OpenVPN with it, count the connected time, switch servers.
class ConnectionController : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(
        int timeConnected READ timeConnected WRITE setTimeConnected NOTIFY timeConnectedChanged)
    Q_PROPERTY(OVPNConnection* openvpn READ openvpn NOTIFY openvpnChanged)

public:
    enum State { Disconnected = 0, Disconnecting = 1, Connected = 2, Connecting = 3 };
    Q_ENUM(State)

    // The program's controller, with its OpenVPN connection.
    explicit ConnectionController(QObject* parent = nullptr);
    // Drives the given connection, which becomes its child.
    ConnectionController(Connection* connection, QObject* parent);

    State state() const { return m_state; }
    void setState(State state);
    int timeConnected() const { return m_timeConnected; }
    void setTimeConnected(int seconds);
    Connection* connection() const { return m_connection; }
    // The connection when it is OpenVPN's, for the progress it publishes; else null.
    OVPNConnection* openvpn() const;
    VpnServer* connectedServer() const { return m_connectedServer; }

Q_SIGNALS:
    void stateChanged();
    void timeConnectedChanged();
    void openvpnChanged();

public Q_SLOTS:
    void connect();
    void disconnect();

private Q_SLOTS:
    void firstStep();
    void secondStep();
    void onConnected();
    void onDisconnected();
    void beforeReconnection();

private:
    // What the end of the running tunnel leads to.
    enum class AfterTunnel { Nothing, RequestProfile };

    void toDisconnected();
    void stopClock();
    void reportError(const QString& message, const QString& reason);

    State m_state = Disconnected;
    Connection* m_connection;
    QTimer m_timer;
    int m_timeConnected = 0;
    // Since the first tunnel of this connection came up; invalid while there is none.
    QElapsedTimer m_connectedSince;
    VpnServer* m_connectedServer = nullptr;
    // From our start of the tunnel until it reports its end: while it runs, no other starts.
    bool m_tunnelRunning = false;
    AfterTunnel m_afterTunnel = AfterTunnel::Nothing;
    // Our profile request is on its way; its answer is for m_requestedServer.
    bool m_requestPending = false;
    VpnServer* m_requestedServer = nullptr;
    QMetaObject::Connection m_answerRoute;

    static int registerQmlType();
    static inline const int qmlRegistration = registerQmlType();
};
