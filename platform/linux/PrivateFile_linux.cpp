/*
 * Writes files that only their owner can read and narrows the permissions of existing ones.
 * writePrivateFile replaces a file with a newly created one at mode 0600; keepFilePrivate removes
 * group and other access, or creates an empty private file.
 */
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
// Any existing entry is unlinked first, then O_EXCL with O_NOFOLLOW makes a new file, so nothing
// that was at the path is written through. On each failure *problem is set, so problem must not be
// null, and a partly written file is removed.
bool writePrivateFile(const QString& path, const QByteArray& data, QString* problem) {
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) != 0 && errno != ENOENT) {
        *problem = QString("cannot replace %1: %2").arg(path, strerror(errno));
        return false;
    }
    const int fd =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *problem = QString("cannot create %1: %2").arg(path, strerror(errno));
        return false;
    }
    qsizetype written = 0;
    while (written < data.size()) {
        // Short writes loop on; EINTR retries, and a zero or failed write gives up.
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *problem = QString("cannot write %1: %2").arg(path, strerror(errno));
            ::close(fd);
            ::unlink(native.constData());
            return false;
        }
        written += n;
    }
    if (::close(fd) != 0) {
        *problem = QString("cannot write %1: %2").arg(path, strerror(errno));
        ::unlink(native.constData());
        return false;
    }
    return true;
}
void keepFilePrivate(const QString& path, bool create) {
    // Relative paths are left alone.
    if (!QFileInfo(path).isAbsolute())
        return;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0) {
        // Keeps only the owner's bits: 0644 becomes 0600.
        if ((info.st_mode & 077) != 0)
            ::chmod(name.constData(), info.st_mode & 0700);
        return;
    }
    // The file is made only when create is set, after its parent folders are made.
    if (!create || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    // O_EXCL: a file that appeared meanwhile is left as it is.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}
} // namespace Platform
