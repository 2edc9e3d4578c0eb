#pragma once

#include <QByteArray>
#include <QString>

class OVPNConnection;

// Writes the profile from the service's answer for the connection it is bound to.
class OVPNProfileWriter {
public:
    explicit OVPNProfileWriter(OVPNConnection* connection)
        : m_connection(connection) {}

    // False, with lastError() telling why, when the profile is unsafe or cannot be written.
    bool writeProfile(const QByteArray& answer);
    QString lastError() const { return m_lastError; }

    // Why ProfileFilter refuses the profile, as "line N: reason"; empty when it is accepted.
    static QString unsafeDirective(const QByteArray& profile);

private:
    OVPNConnection* m_connection;
    QString m_lastError;
};
