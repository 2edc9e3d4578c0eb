#pragma once

#include "platform/InstanceNames.h"

#include <QString>
#include <memory>

namespace Platform {
// The mark of the one running copy of the program for this user. Taking it never waits: of two
// starts at the same moment exactly one gets it, and it is let go when the holder releases it or
// ends in any way.
class InstanceLock {
public:
    enum Outcome {
        Acquired,      // this process holds it (also when it already did)
        HeldElsewhere, // another running copy holds it
        Unavailable,   // it cannot be had here at all; problem() says why
    };

    explicit InstanceLock(const InstanceNames& names);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome tryAcquire();
    bool isHeld() const;
    void release();
    QString problem() const;

private:
    struct Private;
    const std::unique_ptr<Private> d;
};
} // namespace Platform
