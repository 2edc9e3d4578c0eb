/*
 * Joins a name onto the runtime folder path, or yields nothing without one.
 */
#include "platform/RuntimeFolder.h"

namespace Platform {
QString runtimeFile(const QString& name) {
    const QString& folder = runtimeFolder().path;
    // With no runtime folder the answer is empty, never a bare "/name" at the file system root.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}
} // namespace Platform
