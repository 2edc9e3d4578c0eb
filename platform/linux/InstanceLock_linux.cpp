#include "platform/InstanceLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
struct InstanceLock::Private {
    QString path;
    QString problem;
    int fd = -1;
};

InstanceLock::InstanceLock(const InstanceNames& names)
    : d(new Private{names.lockFile, names.problem}) {}

InstanceLock::~InstanceLock() {
    release();
}

InstanceLock::Outcome InstanceLock::tryAcquire() {
    if (d->fd >= 0)
        return Acquired;
    if (d->path.isEmpty()) {
        if (d->problem.isEmpty())
            d->problem = QStringLiteral("there is no lock file");
        return Unavailable;
    }

    // No link is followed and nothing planted at the name can block the open. The descriptor is
    // not handed to programs started from here: an OpenVPN outliving this process would otherwise
    // hold the lock and keep every later start out.
    const int fd = ::open(QFile::encodeName(d->path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        d->problem = QStringLiteral("cannot open the lock file \"%1\": %2")
                         .arg(d->path, qt_error_string(errno));
        return Unavailable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        d->problem = QStringLiteral("the lock file \"%1\" is not a plain file of this user's own")
                         .arg(d->path);
        return Unavailable;
    }

    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        // The file itself stays when the lock goes: removing it would let a start that opened the
        // old file and one that made a new one both hold "the" lock.
        d->fd = fd;
        return Acquired;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return HeldElsewhere;
    d->problem =
        QStringLiteral("cannot lock the file \"%1\": %2").arg(d->path, qt_error_string(error));
    return Unavailable;
}

bool InstanceLock::isHeld() const {
    return d->fd >= 0;
}

void InstanceLock::release() {
    if (d->fd < 0)
        return;
    ::close(d->fd);
    d->fd = -1;
}

QString InstanceLock::problem() const {
    return d->problem;
}
} // namespace Platform
