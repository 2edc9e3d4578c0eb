#pragma once

// What must hold for every line openvpn's management channel can carry: the counters come only
// from ">BYTECOUNT:" and a state only from a state report, because the text of the other
// notifications (>INFOMSG:, >LOG:, >ECHO:, ...) is chosen by the server or the user.
#include "FuzzSupport.h"
#include "connect/ManagementLine.h"

#include <QStringList>

namespace ManagementChecks {

inline QString describe(const QString& line, const ManagementLine& parsed) {
    return QString("line \"%1\" kind %2 type \"%3\" state \"%4\" bytes %5")
        .arg(line)
        .arg(int(parsed.kind))
        .arg(parsed.type, parsed.stateName)
        .arg(parsed.bytes.size());
}

// ">NAME:" where NAME is a notification's name as openvpn writes them.
inline QString notificationName(const QString& line) {
    if (!line.startsWith('>'))
        return QString();
    const int colon = line.indexOf(':');
    if (colon < 2)
        return QString();
    const QString name = line.mid(1, colon - 1);
    for (const QChar c : name)
        if (!(c >= 'A' && c <= 'Z') && c != '_' && c != '-')
            return QString();
    return name;
}

inline void checkLine(const QString& line) {
    const ManagementLine parsed = parseManagementLine(line);
    const QString what = describe(line, parsed);
    if (parsed.kind != ManagementLine::State)
        FUZZ_CHECK(parsed.stateName.isEmpty(), what);
    if (parsed.kind != ManagementLine::ByteCount)
        FUZZ_CHECK(parsed.bytes.isEmpty(), what);
    switch (parsed.kind) {
    case ManagementLine::ByteCount:
        FUZZ_CHECK(parsed.type == "BYTECOUNT", what);
        FUZZ_CHECK(parsed.bytes.size() == parsed.data.split(',', Qt::SkipEmptyParts).size(), what);
        break;
    case ManagementLine::Banner:
        FUZZ_CHECK(parsed.type == "INFO", what);
        FUZZ_CHECK(parsed.data.startsWith("OpenVPN Management Interface"), what);
        break;
    case ManagementLine::State:
        FUZZ_CHECK(parsed.type == "STATE" || parsed.type == "NOTYPE", what);
        FUZZ_CHECK(!parsed.stateName.contains(','), what);
        FUZZ_CHECK(parsed.stateName == parsed.stateName.trimmed(), what);
        break;
    default:
        break;
    }
    const QString name = notificationName(line);
    if (!name.isEmpty()) {
        // With nothing after the colon the line has no type.
        FUZZ_CHECK(parsed.type == name || parsed.type == "NOTYPE", what);
        if (name != "STATE")
            FUZZ_CHECK(parsed.kind != ManagementLine::State, what);
        if (name != "BYTECOUNT")
            FUZZ_CHECK(parsed.kind != ManagementLine::ByteCount, what);
    }
}

} // namespace ManagementChecks
