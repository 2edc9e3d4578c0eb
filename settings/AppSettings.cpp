#include "settings/AppSettings.h"

#include "platform/Paths.h"

#include <QQmlEngine>
#include <QStandardPaths>

AppSettings* AppSettings::instance() {
    static AppSettings settings;
    return &settings;
}

int AppSettings::registerQmlType() {
    return qmlRegisterSingletonType<AppSettings>(
        "com.Brindle.lib", 1, 0, "AppSettings", [](QQmlEngine*, QJSEngine*) -> QObject* {
            QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
            return instance();
        });
}

QString AppSettings::storedKey(const QSettings& settings, const QString& name) {
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return name;
}

QString AppSettings::configText(const QVariant& value) {
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

void AppSettings::removeParam(const QString& name) {
    LogsWriter::write(QString("Removing param:%1").arg(name));
    QSettings settings;
    if (name.isEmpty()) {
        settings.remove(name);
        return;
    }
    // Keys and groups compare without case, so every spelling of the name goes.
    const QStringList keys = settings.allKeys();
    const QString prefix = name + '/';
    for (const QString& key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0 ||
            key.startsWith(prefix, Qt::CaseInsensitive))
            settings.remove(key);
    }
}

QString AppSettings::openvpnPath() {
    return Platform::openvpnProgram();
}

QString AppSettings::openvpnLogPath() {
    return QString("%1/openvpn.log")
        .arg(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString AppSettings::configFileName() {
    return QStringLiteral("current.ovpn");
}
