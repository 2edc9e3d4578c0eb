#pragma once

// A tunnel the test drives by hand: connect() and disconnect() only record what was asked, and
// the test decides when the tunnel is up, when it ends and whether it fails.
#include "connect/Connection.h"

#include <QRegularExpression>
#include <QStringList>

class ScriptedConnection : public Connection {
    Q_OBJECT

public:
    using Connection::Connection;

    // Server ids of the profiles taken, in order (from the profile's first line).
    QStringList profiles;
    // Set: the next profile is refused with this text.
    QString refuseNext;
    // Starts of a tunnel, stop requests, and the most tunnels that ran at one time.
    int starts = 0;
    int stops = 0;
    int mostRunning = 0;

    int running() const { return m_running; }
    bool stopRequested() const { return m_stopRequested; }

    bool isConnecting() override { return m_running > 0; }

    bool takeProfile(const QByteArray& answer, QString* error) override {
        if (!refuseNext.isEmpty()) {
            *error = refuseNext;
            refuseNext.clear();
            return false;
        }
        const auto match = QRegularExpression("server (\\d+)").match(QString::fromUtf8(answer));
        profiles << (match.hasMatch() ? match.captured(1) : QStringLiteral("?"));
        return true;
    }

    // The tunnel is up.
    void reportConnected() {
        setCurrentState(Connected);
        Q_EMIT connected();
    }

    // The tunnel's process has ended, asked to or not.
    void end() {
        m_running = 0;
        m_stopRequested = false;
        Q_EMIT disconnected();
        setCurrentState(Disconnected);
    }

    // The tunnel gives up with a message, then ends.
    void fail(const QString& message) {
        Q_EMIT errorOccurred(message);
        end();
    }

public Q_SLOTS:
    void cancelConnection() override { disconnect(); }

    void connect() override {
        ++starts;
        mostRunning = qMax(mostRunning, ++m_running);
        m_stopRequested = false;
        setCurrentState(Connecting);
    }

    void disconnect() override {
        if (currentState() == Disconnected)
            return;
        ++stops;
        m_stopRequested = true;
    }

private:
    int m_running = 0;
    bool m_stopRequested = false;
};
