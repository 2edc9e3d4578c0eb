#include "connect/ManagementLine.h"

#include <QStringList>

namespace {
bool isTimestamp(const QString& field) {
    if (field.isEmpty())
        return false;
    for (const QChar c : field)
        if (!c.isDigit())
            return false;
    return true;
}
} // namespace

QString managementLineText(const QByteArray& raw) {
    const int nul = raw.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? raw : raw.left(nul));
}

ManagementLine parseManagementLine(const QString& line) {
    ManagementLine result;
    result.type = QStringLiteral("NOTYPE");
    result.data = line;
    if (line.split(':').size() >= 2) {
        const QStringList pieces = line.split(':', Qt::SkipEmptyParts);
        // ":x" has a colon but not two pieces around it, and a history line holding an IPv6
        // address has colons after its commas: both are read whole.
        if (pieces.size() >= 2 && !pieces.at(0).contains(',')) {
            result.type = QString(pieces.at(0)).remove('>');
            result.data = pieces.at(1);
        }
    }

    if (result.type == QLatin1String("BYTECOUNT")) {
        result.kind = ManagementLine::ByteCount;
        const QStringList fields = result.data.split(',', Qt::SkipEmptyParts);
        for (const QString& field : fields)
            result.bytes << field.trimmed().toULong(nullptr, 10);
        return result;
    }
    if (result.type == QLatin1String("INFO") &&
        result.data.startsWith(QLatin1String("OpenVPN Management Interface"))) {
        result.kind = ManagementLine::Banner;
        return result;
    }
    const QStringList fields = result.data.split(',', Qt::SkipEmptyParts);
    const bool stateLine =
        result.type == QLatin1String("STATE") ||
        (result.type == QLatin1String("NOTYPE") && !fields.isEmpty() && isTimestamp(fields.at(0)));
    if (stateLine) {
        result.kind = ManagementLine::State;
        result.stateName = fields.size() >= 2 ? fields.at(1).trimmed() : QString();
    }
    return result;
}
