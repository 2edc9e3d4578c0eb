#include "platform/InstanceNames.h"

#include "platform/win/WindowSearch.h"

#include <QDebug>
#include <string>

#include <windows.h>

namespace Platform {
InstanceNames instanceNames(const QString& instanceKey) {
    // Pipes, segments, semaphores and mutexes are already private to the logon session here.
    return {instanceKey, instanceKey, QString(), QString()};
}

void bringWindowForward(quint32 pid, const QString& title) {
    const std::wstring wanted = title.toStdWString();
    const HWND window = findProcessWindow(DWORD(pid), wanted.c_str());
    if (!window)
        return;
    qDebug() << "activating";
    SetForegroundWindow(window);
    SetFocus(window);
}
} // namespace Platform
