#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>

class IsDefaultFilterModel;
class VpnServer;

// Every server location received, in arrival order.
class ServerModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(IsDefaultFilterModel* filterModel READ filterModel NOTIFY filterModelChanged)

public:
    enum Role { IdRole = 0, IpRole, CityRole, IconRole, IsDefaultRole, IsFavouriteRole, PingRole };

    explicit ServerModel(QObject* parent = nullptr);

    // False when a record with the same id is already held; the caller keeps the record then.
    bool addServer(VpnServer* server);
    bool contains(int id) const { return m_ids.contains(id); }
    const QList<VpnServer*>& servers() const { return m_servers; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    IsDefaultFilterModel* filterModel() const { return m_filterModel; }

Q_SIGNALS:
    void filterModelChanged();
    // A record joined the model; the tray adds its menu entry from here.
    void serverAdded(VpnServer* server);

private:
    QList<VpnServer*> m_servers;
    QSet<int> m_ids;
    IsDefaultFilterModel* m_filterModel;
};
