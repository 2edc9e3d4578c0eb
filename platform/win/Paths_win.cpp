#include "platform/Paths.h"

#include "platform/DevOverrides.h"

#include <QCoreApplication>

namespace Platform {
QString openvpnProgram() {
    const QString fromEnvironment = devOverride("TARN_OPENVPN");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Beside the program, which sits in a folder only administrators may change; the working
    // folder may be anyone's.
    return QCoreApplication::applicationDirPath() + QString("/ovpn/%1/openvpn.exe").arg("x64");
}
} // namespace Platform
