#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {
// Writes data to a new file at path that only this user may read, never through a link and
// never reusing a file someone else made; an earlier file at path is replaced.
bool writePrivateFile(const QString& path, const QByteArray& data, QString* problem);

// Narrows an existing file at path to this user alone; with create, a missing one is made empty
// with those rights, so that whatever writes it later keeps them.
void keepFilePrivate(const QString& path, bool create);
} // namespace Platform
