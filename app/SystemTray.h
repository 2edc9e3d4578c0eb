#pragma once

#include "connect/ConnectionController.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include "servers/VpnServer.h"

// The icon in the notification area: the connection state as a coloured dot, and a menu to
// connect, pick a server, reach the web pages, show or hide the window and quit.
class SystemTray : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool windowActive READ windowActive WRITE setWindowActive NOTIFY windowActiveChanged)

public:
    static SystemTray* instance();

    bool windowActive() const { return m_windowActive; }
    void setWindowActive(bool active);

    void retranslate();

    // The composed icon for a state, as the tray shows it.
    static QImage stateIcon(ConnectionController::State state);

    QMenu* menu() { return m_menu; }
    QAction* connectAction() { return m_connectAction; }
    QAction* showHideAction() { return m_showHideAction; }
    const QList<QAction*>& serverActions() const { return m_serverActions; }

Q_SIGNALS:
    void iconActivated(int reason);
    void showTriggered();
    void quitTriggered();
    void buyTriggered();
    void supportTriggered();
    void settingsTriggered();
    void connectTriggered();
    void messageClicked();
    void serverTriggered(int id);
    void windowActiveChanged();

public Q_SLOTS:
    void onConnectionStateChanged(ConnectionController::State state);
    void changeHideShowText(int reason);
    void addServer(VpnServer* serv);

private:
    SystemTray();
    ~SystemTray() override;
    void releaseWidgets();
    void onConnectTriggered();
    void onServerTriggered(VpnServer* server);

    QSystemTrayIcon* m_trayIcon;
    QMenu* m_menu;
    QAction* m_connectAction;
    QAction* m_buyAction;
    QAction* m_supportAction;
    QAction* m_settingsAction;
    QAction* m_showHideAction;
    QAction* m_quitAction;
    QAction* m_serverSeparator = nullptr;
    QList<QAction*> m_serverActions;
    bool m_windowActive = false;

    static int registerQmlType();
    static inline const int qmlRegistration = registerQmlType();
};
