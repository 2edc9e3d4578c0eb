#include "platform/InstanceLock.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QSharedMemory>
#include <QSystemSemaphore>

#include <windows.h>

namespace Platform {
namespace {
QString lockKeyFor(const QString& key) {
    return QString::fromLatin1(
        QCryptographicHash::hash((key + QStringLiteral("_memLockKey")).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex());
}

// Holds the semaphore for one scope. Should it be unusable the lock goes on without it: it only
// orders two starts at the same moment.
class SemaphoreHold {
public:
    explicit SemaphoreHold(QSystemSemaphore& semaphore)
        : m_semaphore(semaphore)
        , m_held(semaphore.acquire()) {
        if (!m_held)
            qWarning().noquote() << "instance semaphore unavailable:" << semaphore.errorString();
    }
    ~SemaphoreHold() {
        if (m_held)
            m_semaphore.release();
    }
    SemaphoreHold(const SemaphoreHold&) = delete;
    SemaphoreHold& operator=(const SemaphoreHold&) = delete;

private:
    QSystemSemaphore& m_semaphore;
    const bool m_held;
};
} // namespace

// The owner holds an 8-byte segment named after the instance key; a semaphore orders every test,
// creation and release of it between processes.
struct InstanceLock::Private {
    explicit Private(const QString& key)
        : memLockKey(lockKeyFor(key))
        , sharedmemKey(key)
        , sharedMem(key)
        , memLock(memLockKey, 1, QSystemSemaphore::Open) {}

    const QString memLockKey;
    const QString sharedmemKey;
    QSharedMemory sharedMem;
    QSystemSemaphore memLock;
    bool mutexCreated = false;
};

InstanceLock::InstanceLock(const InstanceNames& names)
    : d(new Private(names.key)) {
    // Attaching and letting go removes a segment that a crashed owner left behind.
    SemaphoreHold hold(d->memLock);
    QSharedMemory leftover(d->sharedmemKey);
    leftover.attach();
}

InstanceLock::~InstanceLock() {
    release();
}

InstanceLock::Outcome InstanceLock::tryAcquire() {
    if (d->sharedMem.isAttached())
        return Acquired;
    SemaphoreHold hold(d->memLock);
    if (d->sharedMem.attach(QSharedMemory::ReadWrite)) {
        d->sharedMem.detach();
        return HeldElsewhere;
    }
    const bool created = d->sharedMem.create(8, QSharedMemory::ReadWrite);
    if (!d->mutexCreated) {
        // Never waited on; the handle closes with the process.
        CreateMutexW(nullptr, FALSE, reinterpret_cast<LPCWSTR>(d->sharedmemKey.utf16()));
        d->mutexCreated = true;
    }
    // A segment that cannot be made is taken as another copy's, as the guard always has here.
    return created ? Acquired : HeldElsewhere;
}

bool InstanceLock::isHeld() const {
    return d->sharedMem.isAttached();
}

void InstanceLock::release() {
    SemaphoreHold hold(d->memLock);
    if (d->sharedMem.isAttached())
        d->sharedMem.detach();
}

QString InstanceLock::problem() const {
    return QString();
}
} // namespace Platform
