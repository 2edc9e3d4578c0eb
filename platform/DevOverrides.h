#pragma once

#include <QString>

namespace Platform {
// A developer override from the environment (TARN_OPENVPN, TARN_API_URL, TARN_API_CA,
// TARN_RUNTIME_DIR). Only builds made for tests and the demo honour them: an installed program
// must not let anyone who can set its environment choose the service or the program run as root.
inline QString devOverride(const char* name) {
#if TARN_DEV_OVERRIDES
    return qEnvironmentVariable(name);
#else
    Q_UNUSED(name);
    return QString();
#endif
}
} // namespace Platform
