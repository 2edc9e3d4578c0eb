#pragma once

namespace Platform {
// Whether the system has a usable route to the internet: a default route, IPv4 or IPv6, through
// an interface that is up. Cheap enough to ask every few seconds.
bool hasInternetRoute();
} // namespace Platform
