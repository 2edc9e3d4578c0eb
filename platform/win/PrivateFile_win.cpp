#include "platform/PrivateFile.h"

#include <QFile>
#include <QSaveFile>

namespace Platform {
bool writePrivateFile(const QString& path, const QByteArray& data, QString* problem) {
    // A new file in the user's own application data folder inherits its owner-only rights.
    QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        *problem = QString("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
void keepFilePrivate(const QString&, bool) {
    // The settings live in the user's registry hive, which is the user's own.
}
} // namespace Platform
