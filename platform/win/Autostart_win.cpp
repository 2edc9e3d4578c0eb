#include "platform/Autostart.h"

#include "settings/SchtasksRunner.h"

#include <QCoreApplication>

#include <windows.h>

namespace Platform {
std::unique_ptr<Autostart> createAutostart() {
    wchar_t buffer[257] = {};
    DWORD size = 257;
    const QString userName =
        GetUserNameW(buffer, &size) ? QString::fromWCharArray(buffer) : QString();
    return std::make_unique<SchtasksRunner>(QCoreApplication::applicationName(), userName,
                                            QCoreApplication::applicationFilePath());
}
} // namespace Platform
