#include "platform/Paths.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace Platform {
QString openvpnProgram() {
    const QString fromEnvironment = qEnvironmentVariable("TARN_OPENVPN");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString bundled = QStringLiteral("ovpn/x64/openvpn");
    if (QFileInfo(bundled).isExecutable())
        return bundled;
    // Debian installs it outside an ordinary user's PATH.
    QString found = QStandardPaths::findExecutable("openvpn");
    if (found.isEmpty())
        found =
            QStandardPaths::findExecutable("openvpn", {"/usr/sbin", "/usr/local/sbin", "/sbin"});
    return found.isEmpty() ? QStringLiteral("openvpn") : found;
}
} // namespace Platform
