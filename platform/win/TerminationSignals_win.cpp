#include "platform/TerminationSignals.h"

#include <QEventLoop>
#include <QTimer>
#include <mutex>

#include <windows.h>

namespace Platform {
namespace {
// How long the system waits for a process once its console closes or its session ends, before
// it ends the process itself.
constexpr int graceMs = 5000;

const wchar_t windowClass[] = L"TarnVpnTerminationSignals";

// Console events arrive on a thread of the system's; the object answering them is handed over
// under this lock.
std::mutex consoleLock;
TerminationSignals* consoleReceiver = nullptr;
// Set once the receiver is gone, that is once the program has taken its way out.
HANDLE consoleDone = nullptr;

void emitLater(TerminationSignals* receiver) {
    QMetaObject::invokeMethod(
        receiver, [receiver] { Q_EMIT receiver->received(); }, Qt::QueuedConnection);
}

BOOL WINAPI onConsoleEvent(DWORD type) {
    {
        const std::lock_guard<std::mutex> lock(consoleLock);
        if (!consoleReceiver)
            return FALSE;
        emitLater(consoleReceiver);
    }
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT)
        return TRUE;
    // Closing the console, logoff and shutdown end the process as soon as this returns.
    WaitForSingleObject(consoleDone, graceMs);
    return TRUE;
}

// The session ends once every window has answered WM_ENDSESSION, and the process with it: the way
// out is taken while the message waits. Leaving the loop early happens when the program quits.
void leaveBeforeSessionEnds(TerminationSignals* receiver) {
    static bool leaving = false;
    if (leaving)
        return;
    leaving = true;
    QEventLoop loop;
    QTimer::singleShot(graceMs, &loop, &QEventLoop::quit);
    emitLater(receiver);
    loop.exec();
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* receiver =
        reinterpret_cast<TerminationSignals*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam && receiver)
            leaveBeforeSessionEnds(receiver);
        return 0;
    case WM_CLOSE:
        // What "taskkill" without /f sends: a polite request, like SIGTERM elsewhere.
        if (receiver)
            emitLater(receiver);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
} // namespace

struct TerminationSignals::Private {
    HWND window = nullptr;
    bool consoleHandler = false;
};

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>()) {
    // A hidden top-level window of our own hears the session end and close requests whether or
    // not the program shows a window; message-only windows would not be told.
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowType{};
    windowType.cbSize = sizeof windowType;
    windowType.lpfnWndProc = windowProcedure;
    windowType.hInstance = instance;
    windowType.lpszClassName = windowClass;
    RegisterClassExW(&windowType); // fails harmlessly when a previous object registered it
    d->window = CreateWindowExW(0, windowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                instance, nullptr);
    if (d->window)
        SetWindowLongPtrW(d->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    const std::lock_guard<std::mutex> lock(consoleLock);
    if (consoleReceiver)
        return; // the first object answers the console
    if (!consoleDone)
        consoleDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(consoleDone);
    consoleReceiver = this;
    d->consoleHandler = SetConsoleCtrlHandler(onConsoleEvent, TRUE) != FALSE;
}

TerminationSignals::~TerminationSignals() {
    if (d->window)
        DestroyWindow(d->window);
    {
        const std::lock_guard<std::mutex> lock(consoleLock);
        if (consoleReceiver == this) {
            consoleReceiver = nullptr;
            SetEvent(consoleDone);
        }
    }
    if (d->consoleHandler)
        SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}
} // namespace Platform
