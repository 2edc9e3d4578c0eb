#pragma once

#include "platform/InstanceNames.h"

namespace Platform {
// Whether path is an absolute directory owned by uid that nobody else may enter.
bool isPrivateDirectory(const QString& path, uint uid);

// The names for user uid. With a private directory the socket and the segment's key file live
// there, out of other users' reach; without one they fall back to the shared temporary folder,
// told apart only by the user id in the key.
InstanceNames userInstanceNames(const QString& instanceKey, uint uid, const QString& privateDir);
} // namespace Platform
