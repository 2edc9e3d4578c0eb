#pragma once

#include <QString>

namespace Platform {
// Where the single-instance guard's system objects meet on this operating system.
struct InstanceNames {
    // Names the guard's system objects where the system has named ones of its own.
    QString key;
    // What the owner listens on and a later start connects to: a name or a full socket path.
    // Empty when there is no private place for it.
    QString serverName;
    // The file whose lock marks the owner, where the lock is a file.
    QString lockFile;
    // Why there is no private place for the guard; empty when there is one.
    QString problem;
};

// The names for the current user, derived from the program's fixed instance key.
InstanceNames instanceNames(const QString& instanceKey);

// Brings to the front the top-level window of process pid whose title is exactly title.
void bringWindowForward(quint32 pid, const QString& title);
} // namespace Platform
