#pragma once

#include <QObject>
#include <QStringList>

class QQmlEngine;
class QJSEngine;

// The application's own log: a bounded in-memory list that the Logs page shows and the user can
// copy or export. It never touches the disk on its own.
class LogsWriter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList savedLogs READ getSavedLogs NOTIFY savedLogsChanged)
    Q_PROPERTY(
        QStringList openvpnLogs READ getOpenvpnLogs WRITE setOpenvpnLogs NOTIFY openvpnLogsChanged)

public:
    // A write that takes the list past maxEntries drops the oldest, leaving the newest keptEntries.
    static constexpr int maxEntries = 249;
    static constexpr int keptEntries = 150;

    static LogsWriter* instance();
    static void write(const QString& message, QStringList& list = savedLogs);

    QStringList getSavedLogs() const { return savedLogs; }
    QStringList getOpenvpnLogs() const { return openvpnLogs; }
    void setOpenvpnLogs(const QStringList& logs);

    Q_INVOKABLE void copy();
    Q_INVOKABLE void exportLogs(const QString& fileName);

    static QStringList savedLogs;
    static QStringList openvpnLogs;

Q_SIGNALS:
    void savedLogsChanged();
    void openvpnLogsChanged();

private:
    LogsWriter() = default;
    static int registerQmlType();
    static inline const int qmlRegistration = registerQmlType();
};
