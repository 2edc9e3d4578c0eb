/*
 * Lists VpnServer records in arrival order and exposes their fields to QML through named roles.
 * addServer rejects a repeated id, adopts parentless records, and turns each record's ping results
 * into a change of that row's PingRole. data and setData map roles onto the record's getters and
 * setters. The model also owns a favourites proxy that uses this model as its source.
 */
#include "servers/ServerModel.h"

#include "servers/IsDefaultFilterModel.h"
#include "servers/Ping.h"
#include "servers/PingService.h"
#include "servers/VpnServer.h"

ServerModel::ServerModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_filterModel(new IsDefaultFilterModel(this)) {
    // The proxy is a child of this model, so it cannot outlive the source it filters.
    m_filterModel->setSourceModel(this);
}

bool ServerModel::addServer(VpnServer* server) {
    if (m_ids.contains(server->id()))
        return false;
    m_ids.insert(server->id());
    // A record that already has a parent stays owned by that parent; the model only keeps a
    // pointer to it.
    if (!server->parent())
        server->setParent(this);
    beginInsertRows(QModelIndex(), m_servers.size(), m_servers.size());
    // The row is looked up at each emission, not captured at insertion. The connection ends when
    // the model is destroyed.
    connect(server->pingService(), &PingService::pingChanged, this, [this, server] {
        const int row = m_servers.indexOf(server);
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {PingRole});
    });
    m_servers.append(server);
    // The record is already in the list when serverAdded fires, but views only learn of the new
    // row at endInsertRows.
    Q_EMIT serverAdded(server);
    endInsertRows();
    return true;
}

int ServerModel::rowCount(const QModelIndex&) const {
    return m_servers.size();
}

QVariant ServerModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // An invalid index has row -1 and gets an empty value here.
    if (row < 0 || row >= m_servers.size())
        return QVariant();
    const VpnServer* server = m_servers.at(row);
    switch (role) {
    case IdRole:
        return server->id();
    case IpRole:
        return server->ip();
    case CityRole:
        return server->city();
    case IconRole:
        return server->countryIcon();
    case IsDefaultRole:
        return server->isDefault();
    case IsFavouriteRole:
        return server->isFavourite();
    case PingRole:
        // The Ping record is passed as an object pointer, so QML binds to its live properties
        // instead of a copy.
        return QVariant::fromValue(server->pingService()->pingData());
    default:
        return QVariant();
    }
}

bool ServerModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int row = index.row();
    if (row < 0 || row >= m_servers.size())
        return false;
    VpnServer* server = m_servers.at(row);
    switch (role) {
    case IdRole:
        server->setId(value.toInt());
        break;
    case IpRole:
        server->setIp(value.toString());
        break;
    case CityRole:
        server->setCity(value.toString());
        break;
    case IconRole:
        server->setCountryIcon(value.toString());
        break;
    case IsDefaultRole:
        server->setIsDefault(value.toBool());
        break;
    case IsFavouriteRole:
        server->setIsFavourite(value.toBool());
        break;
    default:
        break;
    }
    // The favourites proxy hears this and can add or drop the row after an IsFavouriteRole change.
    Q_EMIT dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> ServerModel::roleNames() const {
    return {{IdRole, "id"},
            {IpRole, "ip"},
            {CityRole, "city"},
            {IconRole, "icon"},
            {IsDefaultRole, "isDefault"},
            {IsFavouriteRole, "isFavourite"},
            {PingRole, "ping"}};
}
