/*
 * Owns the server model and tracks which server is selected. selectServer resolves an id against
 * the model's records with fallbacks, then stores the chosen server's id in the application
 * settings under "currentServer".
 */
#include "servers/ServersController.h"

#include "servers/ServerModel.h"
#include "servers/VpnServer.h"
#include "settings/AppSettings.h"

ServersController::ServersController(QObject* parent)
    : QObject(parent)
    , m_serverModel(new ServerModel(this)) {}

// Emits only when the selection actually changes.
void ServersController::setSelectedServer(VpnServer* server) {
    if (server == m_selectedServer)
        return;
    m_selectedServer = server;
    Q_EMIT selectedServerChanged();
}

void ServersController::selectServer(int id) {
    const QList<VpnServer*>& servers = m_serverModel->servers();
    // With no servers, nothing is selected and nothing is saved.
    if (servers.isEmpty())
        return;
    VpnServer* choice = nullptr;
    VpnServer* recommended = nullptr;
    // One pass finds the first record with the id and the first recommended record.
    for (VpnServer* server : servers) {
        if (!choice && server->id() == id)
            choice = server;
        if (!recommended && server->isDefault())
            recommended = server;
    }
    // An unknown id falls back to the service's recommendation, else the first location.
    if (!choice)
        choice = recommended ? recommended : servers.first();
    setSelectedServer(choice);
    // The saved id is the chosen record's. For example, an unknown id 7 with a recommended server
    // 3 saves 3.
    AppSettings::setParam<int>("currentServer", choice->id());
}
