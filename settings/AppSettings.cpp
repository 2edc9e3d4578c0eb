#include "settings/AppSettings.h"

#include "platform/Autostart.h"
#include "platform/Paths.h"
#include "platform/PrivateFile.h"
#include "platform/RuntimeFolder.h"
#include "settings/QmlSingleton.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtConcurrent>

namespace {
// The mechanism is set up on the calling thread, so that only the operation itself runs on a
// thread of its own.
QFuture<bool> startAutostart(bool (Platform::Autostart::*operation)()) {
    std::shared_ptr<Platform::Autostart> autostart = Platform::createAutostart();
    return QtConcurrent::run([autostart, operation] { return (autostart.get()->*operation)(); });
}
} // namespace

AppSettings::AppSettings()
    : pendingAutostart(startAutostart(&Platform::Autostart::query)) {
    // The pages write the remembered code through a store of their own; it keeps this file's mode.
    protectStore(true);
}

AppSettings::~AppSettings() {
    pendingAutostart.waitForFinished();
}

AppSettings* AppSettings::instance() {
    static AppSettings settings;
    return &settings;
}

int AppSettings::registerQmlType() {
    return registerQmlSingleton<AppSettings>("AppSettings");
}

QString AppSettings::storedKey(const QSettings& settings, const QString& name) {
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return name;
}

void AppSettings::protectStore(bool create) {
    Platform::keepFilePrivate(QSettings().fileName(), create);
}

QString AppSettings::configText(const QVariant& value) {
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

void AppSettings::removeParam(const QString& name) {
    LogsWriter::write(QString("Removing param:%1").arg(name));
    protectStore(true);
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

void AppSettings::setAutostart(bool on) {
    LogsWriter::write(QString(on ? "Enabling" : "Disabling") + "auto start");
    // One operation at a time: the earlier one finishes first and its result is dropped.
    pendingAutostart.waitForFinished();
    pendingAutostart =
        startAutostart(on ? &Platform::Autostart::create : &Platform::Autostart::remove);
}

bool AppSettings::autostart() {
    qDebug() << "autostart get";
    return pendingAutostart.result();
}

QString AppSettings::openvpnPath() {
    return Platform::openvpnProgram();
}

QString AppSettings::openvpnLogPath() {
    return QString("%1/openvpn.log")
        .arg(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString AppSettings::configFileName() {
    // The profile holds the private key and steers root's openvpn: it lives where no other user
    // can read, replace or link it.
    return Platform::runtimeFile(QStringLiteral("current.ovpn"));
}
