#include "platform/ManagementEndpoint.h"

#include "platform/RuntimeFolder.h"

#include <QFile>
#include <pwd.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {
ManagementEndpoint managementEndpoint(quint16) {
    ManagementEndpoint endpoint;
    if (runtimeFolder().path.isEmpty()) {
        endpoint.problem = runtimeFolder().problem;
        return endpoint;
    }
    const QString path = runtimeFile(QStringLiteral("management.sock"));
    if (QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
        endpoint.problem = QString("the management socket path \"%1\" is too long").arg(path);
        return endpoint;
    }
    const passwd* entry = ::getpwuid(::geteuid());
    if (!entry || !entry->pw_name) {
        endpoint.problem = QStringLiteral("this user has no name in the password database");
        return endpoint;
    }
    // The folder is ours alone, so whatever is at the path was left by an earlier run.
    ::unlink(QFile::encodeName(path).constData());
    endpoint.socketPath = path;
    // openvpn checks the peer's credentials as well: the folder would not stop root's children.
    endpoint.openvpnArguments =
        QStringList{"--management", path, "unix", "--management-client-user",
                    QString::fromLocal8Bit(entry->pw_name)};
    return endpoint;
}

} // namespace Platform
