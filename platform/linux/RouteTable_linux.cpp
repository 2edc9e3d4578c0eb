/*
 * Reads the kernel's route tables as text, line by line, and collects the devices of usable
 * default routes. Each line is collapsed into single-space fields. Lines that are too short, or
 * whose fields fail to read as hex, are skipped, and this also drops the IPv4 header. A route
 * counts as default when its destination and mask are zero (IPv4), or its destination is all zeros
 * with prefix length zero (IPv6). The helpers then judge the device and flags, and keep each name
 * once, in the order first seen.
 */
#include "platform/linux/RouteTable.h"

#include <QList>

#include <linux/route.h>

namespace Platform {
namespace {
// Needs RTF_UP set and RTF_REJECT clear, and turns down the devices "lo" and "*".
bool leadsSomewhere(const QByteArray& device, quint32 flags) {
    return (flags & RTF_UP) && !(flags & RTF_REJECT) && device != "lo" && device != "*";
}

bool hexValue(const QByteArray& text, quint32& value) {
    bool ok = false;
    value = text.toUInt(&ok, 16);
    return ok;
}

bool allZero(const QByteArray& hex) {
    if (hex.isEmpty())
        return false;
    for (const char c : hex) {
        if (c != '0')
            return false;
    }
    return true;
}

void addOnce(QStringList& list, const QByteArray& device) {
    const QString name = QString::fromLatin1(device);
    if (!list.contains(name))
        list.append(name);
}
} // namespace

QStringList ipv4DefaultRouteInterfaces(const QByteArray& procNetRoute) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the header fails the hex reads.
    QStringList interfaces;
    const QList<QByteArray> lines = procNetRoute.split('\n');
    for (const QByteArray& line : lines) {
        // simplified() folds runs of blanks and tabs into one space, so each column becomes one
        // field; an empty trailing line yields a single field and is skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8)
            continue;
        quint32 destination, flags, mask;
        if (!hexValue(fields[1], destination) || !hexValue(fields[3], flags) ||
            !hexValue(fields[7], mask))
            continue;
        if (destination == 0 && mask == 0 && leadsSomewhere(fields[0], flags))
            addOnce(interfaces, fields[0]);
    }
    return interfaces;
}

QStringList ipv6DefaultRouteInterfaces(const QByteArray& procNetIpv6Route) {
    // Destination, its prefix length, source, its prefix length, next hop, metric, reference
    // count, use count, flags, device; no header.
    QStringList interfaces;
    const QList<QByteArray> lines = procNetIpv6Route.split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10 || fields[0].size() != 32)
            continue;
        quint32 prefixLength, flags;
        if (!hexValue(fields[1], prefixLength) || !hexValue(fields[8], flags))
            continue;
        if (allZero(fields[0]) && prefixLength == 0 && leadsSomewhere(fields[9], flags))
            addOnce(interfaces, fields[9]);
    }
    return interfaces;
}
} // namespace Platform
