#include "platform/Connectivity.h"

#include "platform/linux/RouteTable.h"

#include <QFile>

#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {
namespace {
QByteArray readProcFile(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// IFF_RUNNING stands for an operational state of up or unknown, so a link without carrier does
// not count while devices that never report a state (tun, dummy) do.
bool isUsable(int socket, const QString& interface) {
    const QByteArray name = interface.toLatin1();
    if (name.size() >= IFNAMSIZ)
        return false;
    ifreq request;
    std::memset(&request, 0, sizeof request);
    std::memcpy(request.ifr_name, name.constData(), static_cast<size_t>(name.size()));
    if (::ioctl(socket, SIOCGIFFLAGS, &request) != 0)
        return false;
    const int wanted = IFF_UP | IFF_RUNNING;
    return (request.ifr_flags & wanted) == wanted;
}
} // namespace

// Online means a default route, IPv4 or IPv6, through an interface that is up.
bool hasInternetRoute() {
    QStringList interfaces = ipv4DefaultRouteInterfaces(readProcFile("/proc/net/route"));
    for (const QString& name : ipv6DefaultRouteInterfaces(readProcFile("/proc/net/ipv6_route"))) {
        if (!interfaces.contains(name))
            interfaces.append(name);
    }
    if (interfaces.isEmpty())
        return false;

    // Interface flags can be asked through a socket of any family; a local one exists even
    // where IPv4 has been left out of the kernel.
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    bool usable = false;
    for (const QString& name : interfaces) {
        if (isUsable(socket, name)) {
            usable = true;
            break;
        }
    }
    ::close(socket);
    return usable;
}
} // namespace Platform
