/*
 * Holds one server's properties, each setter emitting its change signal only when the value really
 * changes. Every instance owns a PingService child; the full constructor aims it at the given ip
 * and starts a measurement, and an ipChanged handler later re-aims it or stops it when the ip
 * becomes empty. The favourite mark is read from FavouritesStore on construction and written back
 * when setIsFavourite changes it or when the server turns default. lessThan orders servers by
 * their average ping.
 */
#include "servers/VpnServer.h"

#include "api/Replies.h"
#include "servers/FavouritesStore.h"
#include "servers/Ping.h"
#include "servers/PingService.h"

#include <QHostAddress>

// The ping service gets no address and no measurement here; only the signal wiring is done.
VpnServer::VpnServer(QObject* parent)
    : QObject(parent)
    , m_pingService(new PingService(this)) {
    connectOwnSignals();
}

VpnServer::VpnServer(int id, const QString& ip, const QString& city, const QString& countryIcon,
                     const QVariantList& ways, bool isDefault, const QString& countryCode,
                     QObject* parent)
    : QObject(parent)
    , m_ip(ip)
    , m_isDefault(isDefault)
    , m_ways(ways)
    , m_countryIcon(countryIcon)
    , m_city(city)
    , m_id(id)
    , m_countryCode(countryCode)
    , m_pingService(new PingService(this)) {
    m_pingService->setAddress(QHostAddress(ip));
    m_pingService->measure();

    // The initial mark comes from the store and is not written back.
    const bool favourite = FavouritesStore::instance()->isFavourite(id);
    if (favourite != m_isFavourite) {
        m_isFavourite = favourite;
        Q_EMIT isFavouriteChanged();
    }
    // Wired after the initial values are in place, so those values trigger none of these handlers.
    connectOwnSignals();
}

VpnServer::VpnServer(const Replies::ServerItem& item, QObject* parent)
    : VpnServer(item.id, item.ip, item.city, item.countryIcon, item.ways, item.isDefault,
                item.countryCode, parent) {}

void VpnServer::connectOwnSignals() {
    // Only ever marks a server, never unmarks it when isDefault turns false again.
    connect(this, &VpnServer::isDefaultChanged, this, [this] {
        if (m_isDefault && !m_isFavourite) {
            m_isFavourite = true;
            storeFavourite();
        }
    });
    // An empty ip stops measuring instead of handing PingService an empty address.
    connect(this, &VpnServer::ipChanged, this, [this] {
        if (m_ip.isEmpty())
            m_pingService->setRunning(false);
        else
            m_pingService->setAddress(QHostAddress(m_ip));
    });
}

void VpnServer::storeFavourite() const {
    FavouritesStore::instance()->setFavourite(m_id, m_isFavourite);
}

namespace {
// Shared by the plain setters: equal values leave the field alone and emit nothing, so handlers
// such as those in connectOwnSignals run only on a real change.
template <typename T, typename Signal>
void assign(VpnServer* server, T& field, const T& value, Signal signal) {
    if (field == value)
        return;
    field = value;
    Q_EMIT(server->*signal)();
}
} // namespace

void VpnServer::setIp(const QString& ip) {
    assign(this, m_ip, ip, &VpnServer::ipChanged);
}
void VpnServer::setIsDefault(bool isDefault) {
    assign(this, m_isDefault, isDefault, &VpnServer::isDefaultChanged);
}
void VpnServer::setWays(const QVariantList& ways) {
    assign(this, m_ways, ways, &VpnServer::waysChanged);
}
void VpnServer::setCountryIcon(const QString& countryIcon) {
    assign(this, m_countryIcon, countryIcon, &VpnServer::countryIconChanged);
}
void VpnServer::setCity(const QString& city) {
    assign(this, m_city, city, &VpnServer::cityChanged);
}
void VpnServer::setId(int id) {
    assign(this, m_id, id, &VpnServer::idChanged);
}

void VpnServer::setIsFavourite(bool isFavourite) {
    if (isFavourite == m_isFavourite)
        return;
    m_isFavourite = isFavourite;
    // Stored at once rather than at exit: a crash or a killed process must not lose the mark.
    // Records never write otherwise, so a dropped duplicate cannot undo the user's choice.
    storeFavourite();
    Q_EMIT isFavouriteChanged();
}

// True when this server's average ping is below the other's, so sorting with it puts the lowest
// latency first.
bool VpnServer::lessThan(const VpnServer* other) const {
    return m_pingService->pingData()->average() < other->m_pingService->pingData()->average();
}
