/*
 * Reports the operating system name as the fixed string windows.
 */
#include "platform/SystemInfo.h"

namespace Platform {
QString deviceOsName() {
    return QStringLiteral("windows");
}
} // namespace Platform
