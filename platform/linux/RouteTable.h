#pragma once

#include <QByteArray>
#include <QStringList>

namespace Platform {
// The interfaces that carry a default route in the text of /proc/net/route and
// /proc/net/ipv6_route, each named once. Routes that reject traffic, routes not marked up and
// routes through loopback or no device at all lead nowhere and are left out.
QStringList ipv4DefaultRouteInterfaces(const QByteArray& procNetRoute);
QStringList ipv6DefaultRouteInterfaces(const QByteArray& procNetIpv6Route);
} // namespace Platform
