/*
 * Finds a top-level window by process and exact title. EnumWindows calls visitWindow for each
 * window with a Search record, which carries the wanted pid and title and receives the match.
 * Returning FALSE stops the walk at the first match; otherwise found stays null.
 */
#include "platform/win/WindowSearch.h"

#include <cwchar>

namespace Platform {
namespace {
constexpr int titleLimit = 1024;

struct Search {
    DWORD pid;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK visitWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->pid)
        return TRUE;
    // A longer title would arrive cut short and could pass for another.
    if (GetWindowTextLengthW(window) >= titleLimit)
        return TRUE;
    // A title of 1023 characters plus its terminator fills this buffer exactly.
    wchar_t text[titleLimit] = {};
    if (GetWindowTextW(window, text, titleLimit) <= 0 || std::wcscmp(text, search->title) != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}
} // namespace

HWND findProcessWindow(DWORD pid, const wchar_t* title) {
    Search search{pid, title, nullptr};
    EnumWindows(visitWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
} // namespace Platform
