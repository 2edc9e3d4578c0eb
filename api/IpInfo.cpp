/*
 * Setters of IpInfo, each routed through one helper. The helper stores the text and emits the
 * matching change signal only when the text differs, so an unchanged reply causes no interface
 * update.
 */
#include "api/IpInfo.h"

namespace {
// Signal is a pointer to an IpInfo signal taking no arguments, invoked on info through ->*.
template <typename Signal>
void assign(IpInfo* info, QString& field, const QString& value, Signal signal) {
    if (field == value)
        return;
    field = value;
    Q_EMIT(info->*signal)();
}
} // namespace

void IpInfo::setCurrentIP(const QString& value) {
    assign(this, m_currentIP, value, &IpInfo::currentIPChanged);
}
void IpInfo::setCurrentCountry(const QString& value) {
    assign(this, m_currentCountry, value, &IpInfo::currentCountryChanged);
}
void IpInfo::setCurrentCity(const QString& value) {
    assign(this, m_currentCity, value, &IpInfo::currentCityChanged);
}
void IpInfo::setCurrentCountryIcon(const QString& value) {
    assign(this, m_currentCountryIcon, value, &IpInfo::currentCountryIconChanged);
}
