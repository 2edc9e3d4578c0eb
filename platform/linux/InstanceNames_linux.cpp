#include "platform/linux/UserInstanceNames.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {
bool isPrivateDirectory(const QString& path, uint uid) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 077) == 0;
}

InstanceNames userInstanceNames(const QString& instanceKey, uint uid, const QString& privateDir) {
    // These objects are system-wide here: without the user id one user's copy would keep every
    // other user's from starting.
    const QString key = instanceKey + QLatin1Char('-') + QString::number(uid);
    if (privateDir.isEmpty())
        return {key, key, QString()};
    const QString base = QDir::cleanPath(privateDir) + QLatin1Char('/') + key;
    const QString socketPath = base + QStringLiteral(".socket");
    if (QFile::encodeName(socketPath).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return {key, key, QString()};
    return {key, socketPath, base + QStringLiteral(".segment")};
}

InstanceNames instanceNames(const QString& instanceKey) {
    const uint uid = ::geteuid();
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return userInstanceNames(instanceKey, uid,
                             isPrivateDirectory(runtimeDir, uid) ? runtimeDir : QString());
}

void holdInstanceMutex(const QString&) {
    // No named mutexes here; the segment alone marks the owner.
}

void bringWindowForward(quint32 pid, const QString& title) {
    // A process cannot raise another's window here; the owner raises its own on activateWindow.
    qDebug().noquote() << "the window" << title << "of process" << pid << "raises itself";
}
} // namespace Platform
