#include "settings/LogsWriter.h"

#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "settings/QmlSingleton.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QTextStream>

namespace {
Q_LOGGING_CATEGORY(lcLog, "tarn.log")

// Formatting a local time costs more than everything else in a write; within one second the
// text cannot change, so it is formatted once per second.
const QString& timestampNow() {
    static qint64 cachedSecond = -1;
    static QString cachedText;
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (second != cachedSecond) {
        cachedSecond = second;
        cachedText =
            QDateTime::fromSecsSinceEpoch(second).toLocalTime().toString("dd.MM.yyyy hh:mm:ss");
    }
    return cachedText;
}
} // namespace

QStringList LogsWriter::savedLogs;
QStringList LogsWriter::openvpnLogs;

LogsWriter* LogsWriter::instance() {
    static LogsWriter writer;
    return &writer;
}

int LogsWriter::registerQmlType() {
    return registerQmlSingleton<LogsWriter>("LogsWriter");
}

void LogsWriter::write(const QString& message, QStringList& list) {
    qCInfo(lcLog).noquote() << message;
    if (&list == &openvpnLogs)
        return;

    QString entry;
    const QString& stamp = timestampNow();
    entry.reserve(stamp.size() + message.size() + 6);
    entry.append(stamp).append(QLatin1String(" => ")).append(message).append(QLatin1String("\r\n"));
    list.append(std::move(entry));
    Q_EMIT instance()->savedLogsChanged();

    // The newest entries stay: they hold what went wrong just before the user looks or exports.
    if (list.size() > maxEntries)
        list.erase(list.begin(), list.end() - keptEntries);
}

void LogsWriter::setOpenvpnLogs(const QStringList& logs) {
    if (logs == openvpnLogs)
        return;
    openvpnLogs = logs;
    Q_EMIT openvpnLogsChanged();
}

void LogsWriter::copy() {
    AppCore::instance()->settingsContr()->copyToClipboard(savedLogs.join(QString()));
}

void LogsWriter::exportLogs(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream stream(&file);
    stream << savedLogs.join(QString());
}
