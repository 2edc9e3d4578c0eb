/*
 * Turns the service's answer into the profile file openvpn reads: the reply is parsed, its
 * credentials are stored on the bound connection, the profile must pass ProfileFilter::check, and
 * only then is it written through Platform::writePrivateFile at AppSettings::configFileName().
 */
#include "connect/OVPNProfileWriter.h"

#include "api/Replies.h"
#include "connect/OVPNConnection.h"
#include "connect/ProfileFilter.h"
#include "platform/PrivateFile.h"
#include "platform/RuntimeFolder.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

QString OVPNProfileWriter::unsafeDirective(const QByteArray& profile) {
    const ProfileFilter::Verdict verdict = ProfileFilter::check(profile);
    if (verdict.accepted)
        return QString();
    return QString("line %1: %2").arg(verdict.line).arg(verdict.reason);
}

bool OVPNProfileWriter::writeProfile(const QByteArray& answer) {
    const Replies::ProfileReply reply = Replies::ProfileReply::fromJson(Replies::dataOf(answer));
    m_connection->username = reply.username;
    m_connection->password = reply.password;
    const QByteArray& profile = reply.configFile;

    const QString refused = unsafeDirective(profile);
    if (!refused.isEmpty()) {
        m_lastError = QString("The server profile was refused: %1").arg(refused);
        LogsWriter::write(m_lastError);
        return false;
    }

    const QString fileName = AppSettings::configFileName();
    // problem starts as the runtime folder's reason, so an empty file name still reports why;
    // writePrivateFile may replace it with its own.
    QString problem = Platform::runtimeFolder().problem;
    // The profile holds the private key and steers root's openvpn: a new file, ours alone from
    // its first byte, never written through a link someone planted.
    if (fileName.isEmpty() || !Platform::writePrivateFile(fileName, profile, &problem)) {
        m_lastError = QString("Can't open file for writing! (%1)").arg(problem);
        LogsWriter::write(m_lastError);
        return false;
    }
    // configFile is set only after a successful write.
    m_connection->configFile = fileName;
    m_lastError.clear();
    return true;
}
