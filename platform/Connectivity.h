#pragma once

namespace Platform {
// Whether the system reports a usable connection to the internet. Cheap enough to ask every few
// seconds.
bool hasInternetRoute();
} // namespace Platform
