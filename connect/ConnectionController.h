#pragma once

#include <QObject>

// The VPN connection's state machine as the UI and the tray see it.
class ConnectionController : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum State { Disconnected = 0, Disconnecting = 1, Connected = 2, Connecting = 3 };
    Q_ENUM(State)

    explicit ConnectionController(QObject* parent = nullptr);

    State state() const { return m_state; }

Q_SIGNALS:
    void stateChanged();

public Q_SLOTS:
    void disconnect();

protected:
    void setState(State state);

private:
    State m_state = Disconnected;

    static int registerQmlType();
    static inline const int qmlRegistration = registerQmlType();
};
