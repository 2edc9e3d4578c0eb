#pragma once

#include <QString>

namespace Platform {
// This user's private folder for the program's lock, local sockets and the connection profile:
// the same for every start of one user, however the session was opened, and out of every other
// user's reach. path is empty, and problem says why, when no such folder can be had.
struct RuntimeFolder {
    QString path;
    QString problem;
};

// Made (or checked) on first use and kept for the life of the process.
const RuntimeFolder& runtimeFolder();

// A file name inside the runtime folder; empty when there is no runtime folder.
QString runtimeFile(const QString& name);
} // namespace Platform
