#pragma once

#include <QObject>

class QQmlEngine;
class SettingsController;
class ServersController;
class ConnectionController;

// Root backend object: owns the three controllers and wires them together once the window is up.
class AppCore : public QObject {
    Q_OBJECT
    Q_PROPERTY(SettingsController* settingsContr READ settingsContr NOTIFY settingsContrChanged)
    Q_PROPERTY(ServersController* servContr READ servContr NOTIFY servContrChanged)
    Q_PROPERTY(ConnectionController* connectContr READ connectContr WRITE setConnectContr NOTIFY
                   connectContrChanged)

public:
    static AppCore* instance();

    void setEngine(QQmlEngine* engine) { m_engine = engine; }
    QQmlEngine* engine() const { return m_engine; }

    SettingsController* settingsContr() const { return m_settingsContr; }
    ServersController* servContr() const { return m_servContr; }
    ConnectionController* connectContr() const { return m_connectContr; }
    void setConnectContr(ConnectionController* controller);

    // Connects once, as soon as the user is logged in and a server is selected.
    void connectWhenReady();

Q_SIGNALS:
    void loaded();
    void settingsContrChanged();
    void servContrChanged();
    void connectContrChanged();

public Q_SLOTS:
    void init();
    // Ends the program, stopping a running tunnel first.
    void quitApplication();

private:
    AppCore();
    void onConnectionStateChanged();
    void stopLeftoverOpenvpn();

    // How long a leftover openvpn gets to take its tunnel down before it is killed.
    static constexpr int leftoverGraceMs = 3000;

    QQmlEngine* m_engine = nullptr;
    SettingsController* m_settingsContr;
    ServersController* m_servContr;
    ConnectionController* m_connectContr;

    static int registerQmlType();
    static inline const int qmlRegistration = registerQmlType();
};
