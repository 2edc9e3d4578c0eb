#include "platform/InstanceNames.h"

#include <QDebug>
#include <QRegularExpression>

#include <windows.h>

namespace Platform {
InstanceNames instanceNames(const QString& instanceKey) {
    // Pipes, segments, semaphores and mutexes are already private to the logon session here.
    return {instanceKey, instanceKey, QString(), QString()};
}

namespace {
struct WindowSearch {
    DWORD pid;
    QRegularExpression title;
};

BOOL CALLBACK visitWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->pid)
        return TRUE;
    // Titles of 1024 characters or more would arrive cut short, so they are passed over.
    if (GetWindowTextLengthW(window) >= 1024)
        return TRUE;
    wchar_t text[1024] = {};
    const int length = GetWindowTextW(window, text, 1024);
    if (length <= 0 || !search->title.match(QString::fromWCharArray(text, length)).hasMatch())
        return TRUE;
    qDebug() << "activating";
    SetForegroundWindow(window);
    SetFocus(window);
    return FALSE;
}
} // namespace

void bringWindowForward(quint32 pid, const QString& title) {
    WindowSearch search{pid, QRegularExpression(QLatin1Char('^') + title + QLatin1Char('$'))};
    EnumWindows(visitWindow, reinterpret_cast<LPARAM>(&search));
}
} // namespace Platform
