#include "platform/PrivateFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {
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
} // namespace Platform
