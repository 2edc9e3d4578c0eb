#include "connect/OVPNProfileWriter.h"

#include "connect/OVPNConnection.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

QString OVPNProfileWriter::unsafeDirective(const QByteArray& profile) {
    // OpenVPN runs with the rights to change the network: a profile from the network must not
    // make it run programs, load code, write files or hand the management port to anyone.
    static const QSet<QString> refused{"up",
                                       "down",
                                       "route-up",
                                       "route-pre-down",
                                       "ipchange",
                                       "tls-verify",
                                       "auth-user-pass-verify",
                                       "client-connect",
                                       "client-disconnect",
                                       "learn-address",
                                       "plugin",
                                       "dns-updown",
                                       "iproute",
                                       "engine",
                                       "providers",
                                       "pkcs11-providers",
                                       "log",
                                       "log-append",
                                       "status",
                                       "writepid",
                                       "cd",
                                       "config",
                                       "replay-persist",
                                       "ifconfig-pool-persist",
                                       "tls-export-cert",
                                       "tmp-dir",
                                       "daemon"};

    QString inlineBlock;
    const QList<QByteArray> lines = profile.split('\n');
    for (const QByteArray& rawLine : lines) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (!inlineBlock.isEmpty()) {
            if (line.compare("</" + inlineBlock + ">", Qt::CaseInsensitive) == 0)
                inlineBlock.clear();
            continue;
        }
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
            continue;
        if (line.startsWith('<') && line.endsWith('>') && !line.startsWith("</")) {
            inlineBlock = line.mid(1, line.size() - 2).trimmed();
            if (refused.contains(inlineBlock.toLower()))
                return inlineBlock;
            continue;
        }
        const QStringList words = line.split(QRegExp("\\s+"), Qt::SkipEmptyParts);
        QString directive = words.first().toLower();
        while (directive.startsWith('-'))
            directive.remove(0, 1);
        if (refused.contains(directive) || directive.startsWith("management"))
            return directive;
        if (directive == "script-security" && (words.size() < 2 || words.at(1).toInt() > 1))
            return line;
    }
    return QString();
}

bool OVPNProfileWriter::writeProfile(const QByteArray& answer) {
    const QJsonObject config = QJsonDocument::fromJson(answer)
                                   .object()
                                   .value("data")
                                   .toObject()
                                   .value("config")
                                   .toObject();
    m_connection->username = config.value("username").toString();
    m_connection->password = config.value("password").toString();
    const QByteArray profile = config.value("config_file").toString().toUtf8();

    const QString refused = unsafeDirective(profile);
    if (!refused.isEmpty()) {
        m_lastError = QString("The server profile was refused: it holds the directive \"%1\", "
                              "which is not allowed")
                          .arg(refused);
        LogsWriter::write(m_lastError);
        return false;
    }

    const QString fileName = AppSettings::configFileName();
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_lastError =
            QString("Can't open file for writing! (%1: %2)").arg(fileName, file.errorString());
        LogsWriter::write(m_lastError);
        return false;
    }
    // The profile holds the private key: nobody but the owner may read it. The file is still
    // empty when its rights are narrowed.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const bool written = file.write(profile) == profile.size();
    file.close();
    if (!written || file.error() != QFile::NoError) {
        m_lastError = QString("Can't write the profile %1: %2").arg(fileName, file.errorString());
        LogsWriter::write(m_lastError);
        QFile::remove(fileName);
        return false;
    }
    m_connection->configFile = fileName;
    m_lastError.clear();
    return true;
}
