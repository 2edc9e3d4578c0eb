#pragma once

#include <QString>

namespace Platform {
// The operating system's name as the service knows it: "windows", "linux" or "macos".
QString deviceOsName();
} // namespace Platform
