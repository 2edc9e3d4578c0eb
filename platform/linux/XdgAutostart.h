#pragma once

#include "platform/Autostart.h"

#include <QStringList>

namespace Platform {
// An entry in the XDG autostart folders, which desktop sessions start at logon. The user's folder
// comes first; an entry of the same name in a system folder counts unless the user's hides it.
class XdgAutostart : public Autostart {
public:
    XdgAutostart(const QString& applicationName, const QString& executablePath,
                 const QString& userConfigDir, const QStringList& systemConfigDirs);

    bool query() override;
    bool create() override;
    bool remove() override;

    // The user's entry file: the application name in lower case, blanks turned into "-".
    QString entryFile() const;

    // The Exec value that runs exactly this program, quoted and escaped as desktop entries want.
    static QString execValue(const QString& program);

private:
    bool writeEntry(const QString& extraLines);

    QString m_applicationName;
    QString m_executablePath;
    QString m_userConfigDir;
    QStringList m_systemConfigDirs;
};
} // namespace Platform
