#pragma once

#include "platform/Autostart.h"

#include <QString>

namespace Platform {
// A logon task of the Windows Task Scheduler, driven through the schtasks tool. The task
// definition file is written next to the executable for the time the tool needs it. Nothing here
// needs Windows itself, so the whole exchange with the tool can be tried against a stand-in.
class SchtasksRunner : public Autostart {
public:
    static constexpr int toolTimeoutMs = 30000;

    SchtasksRunner(const QString& taskName, const QString& userName, const QString& executablePath,
                   int timeoutMs = toolTimeoutMs);

    bool query() override;
    bool create() override;
    bool remove() override;

    QString definitionFile() const;

private:
    QString m_taskName;
    QString m_userName;
    QString m_executablePath;
    int m_timeoutMs;
};
} // namespace Platform
