#include "platform/OwnProcesses.h"

namespace Platform {
// Not looked for here: openvpn's management port is TCP on this system, and a copy left running
// by an earlier run holds it, which the next connect reports as a port in use.
QList<OwnProcess> ownProcessesNamed(const QString&) {
    return {};
}

bool endOwnProcess(qint64, int) {
    return false;
}
} // namespace Platform
