/*
 * Exposes to QML a server model and the selected server as notifying properties; the selection is
 * set directly through setSelectedServer or requested by id through the selectServer slot.
 */
#pragma once

#include <QObject>

class ServerModel;
class VpnServer;

// The server catalogue and the user's choice in it.
class ServersController : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServerModel* serverModel READ serverModel NOTIFY serverModelChanged)
    Q_PROPERTY(VpnServer* selectedServer READ selectedServer WRITE setSelectedServer NOTIFY
                   selectedServerChanged)

public:
    explicit ServersController(QObject* parent = nullptr);

    ServerModel* serverModel() const { return m_serverModel; }
    VpnServer* selectedServer() const { return m_selectedServer; }
    void setSelectedServer(VpnServer* server);

Q_SIGNALS:
    void serverModelChanged();
    void selectedServerChanged();

public Q_SLOTS:
    void selectServer(int id = -1);

private:
    ServerModel* m_serverModel;
    // Starts null, so readers of selectedServer must handle no selection.
    VpnServer* m_selectedServer = nullptr;
};
