/*
 * Reports the operating system name as the fixed string linux.
 */
#include "platform/SystemInfo.h"

namespace Platform {
QString deviceOsName() {
    return QStringLiteral("linux");
}
} // namespace Platform
