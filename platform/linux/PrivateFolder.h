#pragma once

#include <QString>

namespace Platform {
// Whether path is an absolute directory, not a symbolic link, owned by uid, that nobody else may
// enter, read or write.
bool isPrivateDirectory(const QString& path, uint uid);

// Makes path (and missing parents, mode 0700) and checks that it is private to uid; an existing
// folder of uid's that others may enter is narrowed. False, with *problem set, when it is a link,
// someone else's, or cannot be made.
bool ensurePrivateDirectory(const QString& path, uint uid, QString* problem);

// The runtime folder of user uid: inside /run/user/<uid> when that is the user's own private
// folder, else in the cache folder under the user's home from the password database.
QString runtimeFolderFor(uint uid, const QString& systemRuntimeRoot, const QString& home);
} // namespace Platform
