#include "connect/ConnectionController.h"

#include <QQmlEngine>

ConnectionController::ConnectionController(QObject* parent)
    : QObject(parent) {}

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

void ConnectionController::disconnect() {
    // Nothing can be running before the tunnel exists.
}
