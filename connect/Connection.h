#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// One tunnel as the connection controller sees it, whatever program makes it.
class Connection : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        State currentState READ currentState WRITE setCurrentState NOTIFY currentStateChanged)

public:
    enum State { Disconnected = 0, Connecting = 1, Connected = 2 };

    explicit Connection(QObject* parent = nullptr)
        : QObject(parent) {}

    Q_INVOKABLE virtual bool isConnecting() = 0;
    // Takes the service's profile answer for the next connect(); false, with *error telling why,
    // when it cannot be used.
    virtual bool takeProfile(const QByteArray& answer, QString* error) = 0;

    State currentState() const { return m_currentState; }
    void setCurrentState(State state) {
        if (state == m_currentState)
            return;
        m_currentState = state;
        Q_EMIT currentStateChanged();
    }

Q_SIGNALS:
    void connected();
    void disconnected();
    void currentStateChanged();
    void errorOccurred(QString err);
    void bytesCountChanged(QList<ulong> bytes);

public Q_SLOTS:
    virtual void cancelConnection() = 0;
    virtual void connect() = 0;
    virtual void disconnect() = 0;

private:
    State m_currentState = Disconnected;
};
