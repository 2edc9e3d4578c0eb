#include "platform/Autostart.h"

#include "platform/common/SchtasksRunner.h"

#include <QCoreApplication>

#include <windows.h>

namespace Platform {
std::unique_ptr<Autostart> createAutostart() {
    // The task runs for the user who enabled it: the logon name, at most 256 characters.
    wchar_t buffer[257] = {};
    DWORD size = 257;
    const QString userName =
        GetUserNameW(buffer, &size) ? QString::fromWCharArray(buffer) : QString();
    return std::make_unique<SchtasksRunner>(QCoreApplication::applicationName(), userName,
                                            QCoreApplication::applicationFilePath());
}
} // namespace Platform
