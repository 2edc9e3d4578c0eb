#include "platform/ManagementEndpoint.h"

#include "platform/PrivateFile.h"
#include "platform/RuntimeFolder.h"

#include <QRandomGenerator>

namespace Platform {
ManagementEndpoint managementEndpoint(quint16 tcpPort) {
    // openvpn offers only TCP here: whoever reaches the port first must also know a secret that
    // is new for every run and readable by this user alone.
    ManagementEndpoint endpoint;
    endpoint.address = QHostAddress::LocalHost;
    endpoint.port = tcpPort;
    QByteArray secret(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(secret.data()),
                                          secret.size() / int(sizeof(quint32)));
    endpoint.password = secret.toHex();
    const QString passwordFile = runtimeFile(QStringLiteral("management.pw"));
    if (passwordFile.isEmpty() ||
        !writePrivateFile(passwordFile, endpoint.password + "\n", &endpoint.problem)) {
        if (endpoint.problem.isEmpty())
            endpoint.problem = runtimeFolder().problem;
        return endpoint;
    }
    endpoint.openvpnArguments = QStringList{"--management", endpoint.address.toString(),
                                            QString::number(tcpPort), passwordFile};
    return endpoint;
}
} // namespace Platform
