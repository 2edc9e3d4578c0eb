#pragma once

#include "settings/LogsWriter.h"
#include "settings/Secrets.h"

#include <QFuture>
#include <QObject>
#include <QSettings>
#include <QVariant>

// The one way backend code reads and writes persistent values. Every access opens a fresh store,
// so nothing is cached between calls, and every access is written to the application log.
class AppSettings : public QObject {
    Q_OBJECT

public:
    static AppSettings* instance();

    template <typename T> static T getParam(const QString& name, const T& defaultValue) {
        protectStore(false);
        QSettings settings;
        const QVariant value = settings.value(storedKey(settings, name), defaultValue);
        LogsWriter::write(QString("Retrieving param:%1, value:%2")
                              .arg(name, Secrets::loggedSettingValue(name, value.toString())));
        return convert<T>(value);
    }

    template <typename T> static void setParam(const QString& name, const T& value) {
        const QVariant variant = QVariant::fromValue(value);
        LogsWriter::write(QString("Setting param:%1, value:%2")
                              .arg(name, Secrets::loggedSettingValue(name, variant.toString())));
        protectStore(true);
        QSettings settings;
        settings.setValue(storedKey(settings, name), variant);
    }

    template <typename T>
    static T getConfigParam(const QString& fileName, const QString& group, const QString& key,
                            const T& defaultValue) {
        QSettings settings(fileName, QSettings::IniFormat);
        const T result = convert<T>(settings.value(group + '/' + key, defaultValue));
        LogsWriter::write(QString("Retrieving config param:%1, value:%2")
                              .arg(key, configText(QVariant::fromValue(result))));
        return result;
    }

    template <typename T>
    static void setConfigParam(const QString& fileName, const QString& group, const QString& key,
                               const T& value) {
        const QVariant variant = QVariant::fromValue(value);
        LogsWriter::write(
            QString("Setting config param:%1, value:%2").arg(key, configText(variant)));
        QSettings settings(fileName, QSettings::IniFormat);
        settings.setValue(group + '/' + key, variant);
    }

    static QString openvpnPath();
    static QString openvpnLogPath();
    static QString configFileName();

    // The name as the store already holds it when it differs only in case, else the name itself.
    static QString storedKey(const QSettings& settings, const QString& name);

    // The main store holds the access code, so only the user may read its file. The mode of an
    // existing file is narrowed; `create` makes a missing file empty and private first, because
    // the store rewrites its file through a temporary that takes over the old file's mode and
    // would otherwise get the umask's.
    static void protectStore(bool create);

public Q_SLOTS:
    void removeParam(const QString& name);
    void setAutostart(bool on);
    bool autostart();

private:
    AppSettings();
    ~AppSettings() override;

    // A value of the wrong type reads as the type's empty value, not as the caller's default.
    template <typename T> static T convert(const QVariant& value) {
        const int target = qMetaTypeId<T>();
        if (value.userType() == target)
            return value.value<T>();
        QVariant copy = value;
        return copy.convert(target) ? copy.value<T>() : T();
    }
    static QString configText(const QVariant& value);

    static int registerQmlType();
    static inline const int qmlRegistration = registerQmlType();

    // The autostart operation started last. A finished future keeps its result, which is then
    // the last known answer of autostart().
    QFuture<bool> pendingAutostart;
};
