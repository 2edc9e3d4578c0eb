#pragma once

#include <QString>

namespace Platform {
// Whether the program at path may be run as root: an executable file that, like every folder
// above it, belongs to root and cannot be written by anyone else (a root-owned folder with the
// sticky bit, such as /tmp, counts: nobody else may rename what is in it).
bool isTrustedProgram(const QString& path);

// The OpenVPN program shipped beside ours in programFolder, when it can be trusted; else empty.
QString bundledOpenvpn(const QString& programFolder);
} // namespace Platform
