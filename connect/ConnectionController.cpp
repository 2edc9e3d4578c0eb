#include "connect/ConnectionController.h"

#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "connect/OVPNConnection.h"
#include "servers/ServersController.h"
#include "servers/VpnServer.h"
#include "settings/LogsWriter.h"

#include <QQmlEngine>

ConnectionController::ConnectionController(QObject* parent)
    : QObject(parent)
    , m_openvpn(new OVPNConnection(this))
    , m_profileWriter(m_openvpn) {
    QObject::connect(m_openvpn, &Connection::connected, this, &ConnectionController::onConnected);
    routeDisconnected(&ConnectionController::onDisconnected);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        ++m_timeConnected;
        Q_EMIT timeConnectedChanged();
    });
    // What stops a start (a refused profile, a missing program, an unreachable server) must
    // reach the user, not only the log.
    QObject::connect(m_openvpn, &Connection::errorOccurred, this,
                     [this](const QString& message) { reportError(message, "openvpn_error"); });
}

int ConnectionController::registerQmlType() {
    return qmlRegisterUncreatableType<ConnectionController>(
        "com.Brindle.lib", 1, 0, "ConnectionController", "This class cannot be created from QML");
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

void ConnectionController::routeDisconnected(void (ConnectionController::*handler)()) {
    QObject::disconnect(m_disconnectedRoute);
    m_disconnectedRoute = QObject::connect(m_openvpn, &Connection::disconnected, this, handler);
}

void ConnectionController::reportError(const QString& message, const QString& reason) {
    Q_EMIT AppCore::instance()->settingsContr()->connectErrorOccured(
        QVariantMap{{"message", message}, {"responceCode", 0}, {"errorReason", reason}});
}

void ConnectionController::connect() {
    VpnServer* selected = AppCore::instance()->servContr()->selectedServer();
    if (!selected)
        return;
    switch (m_state) {
    case Connected:
        if (selected == m_connectedServer)
            return;
        setState(Connecting);
        routeDisconnected(&ConnectionController::beforeReconnection);
        m_openvpn->disconnect();
        return;
    case Connecting:
        firstStep();
        return;
    case Disconnected:
    case Disconnecting:
        setState(Connecting);
        firstStep();
        return;
    }
}

void ConnectionController::firstStep() {
    routeDisconnected(&ConnectionController::onDisconnected);
    SettingsController* session = AppCore::instance()->settingsContr();
    VpnServer* selected = AppCore::instance()->servContr()->selectedServer();
    Requests::PostRequest& request = session->connectRequest();
    if (!m_answerRoute)
        m_answerRoute = QObject::connect(&request, &Requests::Request::responceReceived, this,
                                         &ConnectionController::secondStep);
    request.setToken(session->tokenInfo().access);
    request.setUrl(request.urlTemplate().arg(session->currentCode()->code()));
    request.setBodyMember("server", selected ? selected->id() : -1);
    request.send();
}

void ConnectionController::secondStep() {
    const QByteArray answer = AppCore::instance()->settingsContr()->connectRequest().data();
    if (!m_profileWriter.writeProfile(answer)) {
        reportError(m_profileWriter.lastError(), "profile_refused");
        setState(Disconnected);
        return;
    }
    m_openvpn->connect();
}

void ConnectionController::onConnected() {
    m_connectedServer = AppCore::instance()->servContr()->selectedServer();
    m_timer.start(1000);
    setState(Connected);
}

void ConnectionController::onDisconnected() {
    m_connectedServer = nullptr;
    m_timer.stop();
    setTimeConnected(0);
    setState(Disconnected);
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
        setState(Disconnected);
        return;
    }
    // With no process there is nothing to wait for; Disconnecting would never end.
    if (m_openvpn->currentState() == Connection::Disconnected) {
        onDisconnected();
        return;
    }
    setState(Disconnecting);
    m_openvpn->disconnect();
}
