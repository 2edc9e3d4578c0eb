#include "platform/Connectivity.h"

#include <windows.h>

#include <wininet.h>

namespace Platform {
bool hasInternetRoute() {
    // The Internet API's own verdict; it only looks at local state, so it never waits on the
    // network.
    DWORD flags = 0;
    return InternetGetConnectedState(&flags, 0) != FALSE;
}
} // namespace Platform
