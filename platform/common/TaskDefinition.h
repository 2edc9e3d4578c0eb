#pragma once

#include <QString>

namespace Platform::TaskDefinition {
// The Task Scheduler definition (schema 1.3, one line) of a task that starts executablePath,
// given with "/" separators, from its own folder whenever userName logs on. The values are
// escaped, and written with backslashes as Windows expects.
QString build(const QString& userName, const QString& executablePath);
} // namespace Platform::TaskDefinition
