#pragma once

#include <QString>

namespace Platform {
// Where the single-instance guard's system objects meet on this operating system.
struct InstanceNames {
    // Keys the shared-memory segment (unless segmentFile is set) and the guard's semaphore.
    QString key;
    // What the owner listens on and a later start connects to: a name or a full socket path.
    QString serverName;
    // When set, the segment is keyed on this file, which lies where only this user can write.
    QString segmentFile;
};

// The names for the current user, derived from the program's fixed instance key.
InstanceNames instanceNames(const QString& instanceKey);

// Creates the named mutex where the system has them; it stays open until the process ends.
void holdInstanceMutex(const QString& name);

// Brings to the front the top-level window of process pid whose title is exactly title.
void bringWindowForward(quint32 pid, const QString& title);
} // namespace Platform
