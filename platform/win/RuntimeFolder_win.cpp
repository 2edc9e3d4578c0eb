#include "platform/RuntimeFolder.h"

#include "platform/DevOverrides.h"

#include <QDir>
#include <QStandardPaths>

namespace Platform {
const RuntimeFolder& runtimeFolder() {
    // The local application data folder is the user's own: its rights shut other users out.
    static const RuntimeFolder folder = [] {
        RuntimeFolder result;
        QString path = devOverride("TARN_RUNTIME_DIR");
        if (path.isEmpty())
            path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/run";
        if (QDir().mkpath(path))
            result.path = QDir::cleanPath(path);
        else
            result.problem = QString("cannot make the folder \"%1\"").arg(path);
        return result;
    }();
    return folder;
}
} // namespace Platform
