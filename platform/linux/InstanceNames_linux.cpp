#include "platform/linux/UserInstanceNames.h"

#include <QDebug>
#include <QDir>

namespace Platform {
InstanceNames userInstanceNames(const QString& instanceKey, const RuntimeFolder& folder) {
    if (folder.path.isEmpty()) {
        const QString problem = folder.problem.isEmpty()
                                    ? QStringLiteral("there is no runtime folder")
                                    : folder.problem;
        return {instanceKey, QString(), QString(), problem};
    }
    // The folder is this user's alone, so the names need no key or user id to tell them apart.
    const QString base = QDir::cleanPath(folder.path) + QLatin1Char('/');
    return {instanceKey, base + QStringLiteral("instance.socket"),
            base + QStringLiteral("instance.lock"), QString()};
}

InstanceNames instanceNames(const QString& instanceKey) {
    return userInstanceNames(instanceKey, runtimeFolder());
}

void bringWindowForward(quint32 pid, const QString& title) {
    // A process cannot raise another's window here; the owner raises its own on activateWindow.
    qDebug().noquote() << "the window" << title << "of process" << pid << "raises itself";
}
} // namespace Platform
