#pragma once

#include "platform/InstanceNames.h"
#include "platform/RuntimeFolder.h"

namespace Platform {
// The names inside the user's private runtime folder, out of every other user's reach. Without
// that folder there are none: names in the shared temporary folder could be taken by anyone.
InstanceNames userInstanceNames(const QString& instanceKey, const RuntimeFolder& folder);
} // namespace Platform
