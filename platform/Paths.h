#pragma once

#include <QString>

namespace Platform {
// Where the OpenVPN program is looked for on this operating system.
QString openvpnProgram();
} // namespace Platform
