#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Platform {
struct OwnProcess {
    qint64 pid = 0;
    QStringList arguments; // the command line, the program first
};

// This user's running processes of the program with this file name (no folder).
QList<OwnProcess> ownProcessesNamed(const QString& program);

// Asks the process to end, and ends it by force once graceMs have passed; true when it is gone.
bool endOwnProcess(qint64 pid, int graceMs);
} // namespace Platform
