#pragma once

#include <windows.h>

namespace Platform {
// The first top-level window of process pid whose title is exactly title, or null. Windows
// without a title, and titles of 1024 characters or more, are passed over. Needs nothing but
// Win32, so it can be tried on its own.
HWND findProcessWindow(DWORD pid, const wchar_t* title);
} // namespace Platform
