/*
 * Picks and creates the folder, private to the effective user, that holds this program's runtime
 * files. runtimeFolder works it out once. It takes the override if one is set, else a subfolder of
 * the user's system runtime folder when that one is private, else a folder under the home
 * directory taken from the password database. ensurePrivateDirectory then makes it, and any
 * missing parents, with mode 0700 and checks its owner and type. The result keeps either the
 * cleaned path or the reason it failed.
 */
#include "platform/RuntimeFolder.h"

#include "platform/DevOverrides.h"
#include "platform/linux/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
bool isPrivateDirectory(const QString& path, uint uid) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // lstat does not follow links, so a symbolic link fails S_ISDIR; the mask 077 demands no group
    // or other permission bits at all.
    return S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 077) == 0;
}

bool ensurePrivateDirectory(const QString& path, uint uid, QString* problem) {
    const QString clean = QDir::cleanPath(path);
    const QByteArray native = QFile::encodeName(clean);
    if (!QDir::isAbsolutePath(clean)) {
        *problem = QString("the folder \"%1\" is not an absolute path").arg(clean);
        return false;
    }
    // Only ENOENT, a missing parent, leads to recursion, which ends at a folder that exists;
    // EEXIST and other errors fall through to the checks below.
    if (::mkdir(native.constData(), 0700) != 0 && errno == ENOENT) {
        // Parents are made private as well: they are ours, in our home or runtime folder.
        if (!ensurePrivateDirectory(QFileInfo(clean).path(), uid, problem))
            return false;
        ::mkdir(native.constData(), 0700);
    }
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) {
        *problem = QString("cannot make the folder \"%1\": %2").arg(clean, strerror(errno));
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != uid) {
        *problem = QString("the folder \"%1\" is not a folder of this user's own").arg(clean);
        return false;
    }
    // A folder of ours that is open to group or others is narrowed to 0700 rather than refused.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        *problem = QString("cannot make the folder \"%1\" private: %2").arg(clean, strerror(errno));
        return false;
    }
    return true;
}

QString runtimeFolderFor(uint uid, const QString& systemRuntimeRoot, const QString& home) {
    // For uid 1000 under /run/user this checks /run/user/1000 and, if private, uses
    // /run/user/1000/tarn-vpn.
    const QString userRuntime = systemRuntimeRoot + QLatin1Char('/') + QString::number(uid);
    if (isPrivateDirectory(userRuntime, uid))
        return userRuntime + QStringLiteral("/tarn-vpn");
    return QDir::cleanPath(home) + QStringLiteral("/.cache/tarn-vpn/run");
}

const RuntimeFolder& runtimeFolder() {
    static const RuntimeFolder folder = [] {
        RuntimeFolder result;
        const uint uid = ::geteuid();
        QString path = devOverride("TARN_RUNTIME_DIR");
        if (path.isEmpty()) {
            // Not $XDG_RUNTIME_DIR or $HOME: ssh, su and cron set them differently, and one user
            // must always meet the same lock.
            const passwd* entry = ::getpwuid(uid);
            const QString home = entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir)
                                                        : QStringLiteral("/nonexistent");
            path = runtimeFolderFor(uid, QStringLiteral("/run/user"), home);
        }
        if (ensurePrivateDirectory(path, uid, &result.problem))
            result.path = QDir::cleanPath(path);
        return result;
    }();
    return folder;
}
} // namespace Platform
