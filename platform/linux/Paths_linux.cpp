#include "platform/Paths.h"

#include "platform/DevOverrides.h"
#include "platform/linux/TrustedPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>

namespace Platform {
bool isTrustedProgram(const QString& path) {
    if (path.isEmpty())
        return false;
    // Links are followed to what will really run; each folder on the way is then judged.
    const QString real = QFileInfo(path).canonicalFilePath();
    struct stat info {};
    if (real.isEmpty() || ::stat(QFile::encodeName(real).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode) || (info.st_mode & 0111) == 0)
        return false;
    QString current = real;
    while (true) {
        if (::lstat(QFile::encodeName(current).constData(), &info) != 0 || info.st_uid != 0)
            return false;
        const bool othersWrite = info.st_mode & (S_IWGRP | S_IWOTH);
        const bool stickyFolder = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX);
        if (othersWrite && !stickyFolder)
            return false;
        if (current == QLatin1String("/"))
            return true;
        current = QFileInfo(current).path();
    }
}

QString bundledOpenvpn(const QString& programFolder) {
    const QString bundled = programFolder + QStringLiteral("/ovpn/x64/openvpn");
    return isTrustedProgram(bundled) ? bundled : QString();
}

QString openvpnProgram() {
    const QString fromEnvironment = devOverride("TARN_OPENVPN");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Beside the program, never in the working folder: openvpn runs as root, and the working
    // folder may be anyone's.
    const QString bundled = bundledOpenvpn(QCoreApplication::applicationDirPath());
    if (!bundled.isEmpty())
        return bundled;
    // The system's folders first (Debian installs it outside an ordinary user's PATH); from the
    // PATH only a program that root could have put there.
    const QString system =
        QStandardPaths::findExecutable("openvpn", {"/usr/sbin", "/usr/local/sbin", "/sbin"});
    if (isTrustedProgram(system))
        return system;
    const QString fromPath = QStandardPaths::findExecutable("openvpn");
    if (isTrustedProgram(fromPath))
        return fromPath;
    return QStringLiteral("/usr/sbin/openvpn");
}
} // namespace Platform
