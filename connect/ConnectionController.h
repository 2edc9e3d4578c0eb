#pragma once

#include "connect/OVPNProfileWriter.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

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

    explicit ConnectionController(QObject* parent = nullptr);

    State state() const { return m_state; }
    void setState(State state);
    int timeConnected() const { return m_timeConnected; }
    void setTimeConnected(int seconds);
    OVPNConnection* openvpn() const { return m_openvpn; }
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
    void routeDisconnected(void (ConnectionController::*handler)());
    void reportError(const QString& message, const QString& reason);

    State m_state = Disconnected;
    OVPNConnection* m_openvpn;
    OVPNProfileWriter m_profileWriter;
    QTimer m_timer;
    int m_timeConnected = 0;
    VpnServer* m_connectedServer = nullptr;
    QMetaObject::Connection m_disconnectedRoute;
    QMetaObject::Connection m_answerRoute;

    static int registerQmlType();
    static inline const int qmlRegistration = registerQmlType();
};
