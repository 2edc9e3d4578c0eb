/*
 * Holds the public IP address and its country, city and flag icon for display, each as a read-only
 * property with its own change signal. Values are written only through the setters, which the
 * session controller calls with the IP detector's reply. Each property starts as an empty text
 * until the first reply arrives.
 */
#pragma once

#include <QObject>

// The public address and its location as the service sees them.
class IpInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentIP READ currentIP NOTIFY currentIPChanged)
    Q_PROPERTY(QString currentCountry READ currentCountry NOTIFY currentCountryChanged)
    Q_PROPERTY(QString currentCity READ currentCity NOTIFY currentCityChanged)
    Q_PROPERTY(QString currentCountryIcon READ currentCountryIcon NOTIFY currentCountryIconChanged)

public:
    explicit IpInfo(QObject* parent = nullptr)
        : QObject(parent) {}

    QString currentIP() const { return m_currentIP; }
    QString currentCountry() const { return m_currentCountry; }
    QString currentCity() const { return m_currentCity; }
    QString currentCountryIcon() const { return m_currentCountryIcon; }

    void setCurrentIP(const QString& value);
    void setCurrentCountry(const QString& value);
    void setCurrentCity(const QString& value);
    void setCurrentCountryIcon(const QString& value);

Q_SIGNALS:
    void currentIPChanged();
    void currentCountryChanged();
    void currentCityChanged();
    void currentCountryIconChanged();

private:
    QString m_currentIP;
    QString m_currentCountry;
    QString m_currentCity;
    // The reply's "icon" text, stored as received.
    QString m_currentCountryIcon;
};
