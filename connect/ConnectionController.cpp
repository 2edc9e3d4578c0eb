#include "connect/ConnectionController.h"

#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "connect/OVPNConnection.h"
#include "servers/ServersController.h"
#include "servers/VpnServer.h"
#include "settings/LogsWriter.h"

#include <QQmlEngine>

ConnectionController::ConnectionController(QObject* parent)
    : ConnectionController(new OVPNConnection, parent) {}

ConnectionController::ConnectionController(Connection* connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection) {
    m_connection->setParent(this);
    QObject::connect(m_connection, &Connection::connected, this,
                     &ConnectionController::onConnected);
    QObject::connect(m_connection, &Connection::disconnected, this,
                     &ConnectionController::onDisconnected);
    // Counted from the clock, not from the ticks: a GUI thread held up (a machine waking from
    // sleep, a busy moment) misses ticks but not the time the tunnel has been up.
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timeConnected = int((m_connectedSince.elapsed() + 500) / 1000);
        Q_EMIT timeConnectedChanged();
    });
    // openvpn remaking a lost tunnel by itself: until it is back the connection is not secure.
    QObject::connect(m_connection, &Connection::currentStateChanged, this, [this] {
        if (m_connection->currentState() == Connection::Connecting && m_state == Connected &&
            m_afterTunnel == AfterTunnel::Nothing)
            setState(Connecting);
    });
    // What stops a start (a refused profile, a missing program, an unreachable server) must
    // reach the user, not only the log.
    QObject::connect(m_connection, &Connection::errorOccurred, this,
                     [this](const QString& message) { reportError(message, "openvpn_error"); });
}

int ConnectionController::registerQmlType() {
    return qmlRegisterUncreatableType<ConnectionController>(
        "com.Brindle.lib", 1, 0, "ConnectionController", "This class cannot be created from QML");
}

OVPNConnection* ConnectionController::openvpn() const {
    return qobject_cast<OVPNConnection*>(m_connection);
}

void ConnectionController::setState(State state) {
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void ConnectionController::setTimeConnected(int seconds) {
    if (seconds == m_timeConnected)
        return;
    m_timeConnected = seconds;
    Q_EMIT timeConnectedChanged();
}

void ConnectionController::reportError(const QString& message, const QString& reason) {
    Q_EMIT AppCore::instance()->settingsContr()->connectErrorOccured(
        QVariantMap{{"message", message}, {"responceCode", 0}, {"errorReason", reason}});
}

void ConnectionController::connect() {
    VpnServer* selected = AppCore::instance()->servContr()->selectedServer();
    if (!selected)
        return;
    if (m_state == Connected && selected == m_connectedServer)
        return;
    const bool stopAsked = m_state == Disconnecting || m_afterTunnel == AfterTunnel::RequestProfile;
    // The user ended the old connection; the new one counts from 0.
    if (m_state == Disconnecting)
        stopClock();
    setState(Connecting);
    if (m_tunnelRunning) {
        // A switch: our tunnel ends first, and only then is the new profile asked for, so that
        // two never run at once and the old one is never lost.
        m_afterTunnel = AfterTunnel::RequestProfile;
        if (!stopAsked)
            m_connection->disconnect();
        return;
    }
    firstStep();
}

void ConnectionController::firstStep() {
    m_afterTunnel = AfterTunnel::Nothing;
    // The request already on its way is not sent again; its answer is checked against the
    // choice when it comes.
    if (m_requestPending)
        return;
    SettingsController* session = AppCore::instance()->settingsContr();
    VpnServer* selected = AppCore::instance()->servContr()->selectedServer();
    Requests::PostRequest& request = session->connectRequest();
    if (!m_answerRoute)
        m_answerRoute = QObject::connect(&request, &Requests::Request::responceReceived, this,
                                         &ConnectionController::secondStep);
    m_requestPending = true;
    m_requestedServer = selected;
    request.setToken(session->tokenInfo().access);
    request.setUrl(request.urlTemplate().arg(session->currentCode()->code()));
    request.setBodyMember("server", selected ? selected->id() : -1);
    request.send();
}

void ConnectionController::secondStep() {
    m_requestPending = false;
    if (m_state != Connecting || m_tunnelRunning)
        return;
    VpnServer* selected = AppCore::instance()->servContr()->selectedServer();
    if (selected && selected != m_requestedServer) {
        // Another location was chosen while this profile was on its way.
        firstStep();
        return;
    }
    const QByteArray answer = AppCore::instance()->settingsContr()->connectRequest().data();
    QString refused;
    if (!m_connection->takeProfile(answer, &refused)) {
        reportError(refused, "profile_refused");
        toDisconnected();
        return;
    }
    m_tunnelRunning = true;
    m_connection->connect();
}

void ConnectionController::onConnected() {
    // A tunnel that is already being stopped or replaced is not the connection.
    if (m_state != Connecting || m_afterTunnel != AfterTunnel::Nothing)
        return;
    m_connectedServer = m_requestedServer;
    // A switch or openvpn's own reconnect goes on counting from the first tunnel.
    if (!m_connectedSince.isValid())
        m_connectedSince.start();
    m_timer.start(1000);
    setState(Connected);
}

void ConnectionController::onDisconnected() {
    m_tunnelRunning = false;
    if (m_afterTunnel == AfterTunnel::RequestProfile)
        beforeReconnection();
    else
        toDisconnected();
}

void ConnectionController::beforeReconnection() {
    AppCore::instance()->settingsContr()->check();
    firstStep();
}

void ConnectionController::disconnect() {
    Requests::PostRequest& request = AppCore::instance()->settingsContr()->connectRequest();
    if (request.isRunning()) {
        LogsWriter::write("Disconnecting while request executing, aborting request...");
        request.abort();
        toDisconnected();
        return;
    }
    // With no tunnel there is nothing to wait for; Disconnecting would never end.
    if (!m_tunnelRunning) {
        toDisconnected();
        return;
    }
    const bool stopAsked = m_state == Disconnecting || m_afterTunnel == AfterTunnel::RequestProfile;
    // Disconnect wins over a pending switch: the old tunnel's end leads nowhere.
    m_afterTunnel = AfterTunnel::Nothing;
    setState(Disconnecting);
    if (!stopAsked)
        m_connection->disconnect();
}

// Every way into Disconnected comes through here.
void ConnectionController::toDisconnected() {
    m_afterTunnel = AfterTunnel::Nothing;
    m_requestPending = false;
    stopClock();
    setState(Disconnected);
}

void ConnectionController::stopClock() {
    m_connectedServer = nullptr;
    m_timer.stop();
    m_connectedSince.invalidate();
    setTimeConnected(0);
}
