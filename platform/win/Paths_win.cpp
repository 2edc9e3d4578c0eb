#include "platform/Paths.h"

namespace Platform {
QString openvpnProgram() {
    return QString("ovpn/%1/openvpn.exe").arg("x64");
}
} // namespace Platform
