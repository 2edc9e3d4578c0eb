/*
 * Declares a QObject for one server whose properties each have a getter, a setter and a NOTIFY
 * signal, so QML can read and edit it. The reply-item constructor forwards to the full
 * constructor. countryCode has a getter but no setter or property, so it keeps the value given at
 * construction. pingService is read-only and belongs to the server object.
 */
#pragma once

#include <QObject>
#include <QVariantList>

class PingService;
namespace Replies {
struct ServerItem;
}

// One server location offered by the service, with its own latency measurement.
class VpnServer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString ip READ ip WRITE setIp NOTIFY ipChanged)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY cityChanged)
    Q_PROPERTY(QString countryIcon READ countryIcon WRITE setCountryIcon NOTIFY countryIconChanged)
    Q_PROPERTY(QVariantList ways READ ways WRITE setWays NOTIFY waysChanged)
    Q_PROPERTY(bool isDefault READ isDefault WRITE setIsDefault NOTIFY isDefaultChanged)
    Q_PROPERTY(bool isFavourite READ isFavourite WRITE setIsFavourite NOTIFY isFavouriteChanged)
    Q_PROPERTY(PingService* pingService READ pingService NOTIFY pingServiceChanged)

public:
    // A server made this way has id 0, empty strings and lists, and is neither default nor
    // favourite.
    explicit VpnServer(QObject* parent = nullptr);
    VpnServer(int id, const QString& ip, const QString& city, const QString& countryIcon,
              const QVariantList& ways, bool isDefault, const QString& countryCode,
              QObject* parent = nullptr);
    // One item of the service's server list.
    explicit VpnServer(const Replies::ServerItem& item, QObject* parent = nullptr);

    QString ip() const { return m_ip; }
    bool isDefault() const { return m_isDefault; }
    QVariantList ways() const { return m_ways; }
    QString countryIcon() const { return m_countryIcon; }
    QString city() const { return m_city; }
    int id() const { return m_id; }
    bool isFavourite() const { return m_isFavourite; }
    QString countryCode() const { return m_countryCode; }
    PingService* pingService() const { return m_pingService; }

    void setIp(const QString& ip);
    void setIsDefault(bool isDefault);
    void setWays(const QVariantList& ways);
    void setCountryIcon(const QString& countryIcon);
    void setCity(const QString& city);
    void setId(int id);
    void setIsFavourite(bool isFavourite);

    // Compares the average of both servers' ping data; the lower average sorts first.
    bool lessThan(const VpnServer* other) const;

Q_SIGNALS:
    void ipChanged();
    void isDefaultChanged();
    void waysChanged();
    void countryIconChanged();
    void cityChanged();
    void idChanged();
    void isFavouriteChanged();
    void pingServiceChanged();

private:
    // Sets up the server's reactions to its own isDefault and ip changes; each non-delegating
    // constructor calls it once.
    void connectOwnSignals();
    // Writes the current mark under m_id, so the id must be set before it is called.
    void storeFavourite() const;

    QString m_ip;
    bool m_isDefault = false;
    QVariantList m_ways;
    QString m_countryIcon;
    QString m_city;
    // Also the key under which the favourite mark is stored.
    int m_id = 0;
    bool m_isFavourite = false;
    QString m_countryCode;
    // Created in every constructor as a child of this object, so it is never null and is deleted
    // with the server.
    PingService* m_pingService;
};
