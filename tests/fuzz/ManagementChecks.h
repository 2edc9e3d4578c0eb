/*
 * Asserts through FUZZ_CHECK what a parsed management line may and may not hold. checkLine parses
 * one line with parseManagementLine, then checks that fields tied to one kind stay empty for every
 * other kind, that each kind has the shape of its line, and that a well-formed notification name
 * decides the type and rules out the reply kinds. notificationName supplies that name, and
 * describe builds the text printed when a check breaks.
 */
#pragma once

// What must hold for every line openvpn's management channel can carry: the counters come only
// from ">BYTECOUNT:" and a state only from a state report, because the text of the other
// notifications (>INFOMSG:, >LOG:, >ECHO:, ...) is chosen by the server or the user.
#include "FuzzSupport.h"
#include "connect/ManagementLine.h"

#include <QStringList>

namespace ManagementChecks {

// The two-argument arg() fills %3 and %4 together with the type and the state name.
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
    // The first ':' is used; a missing colon gives -1 and ">:" gives 1, both rejected, while
    // ">BYTECOUNT:1,2" gives colon 10 and the name "BYTECOUNT".
    if (colon < 2)
        return QString();
    const QString name = line.mid(1, colon - 1);
    // Only capital letters, '_' and '-' are allowed, so ">log:x" or ">Info:x" has no name.
    for (const QChar c : name)
        if (!(c >= 'A' && c <= 'Z') && c != '_' && c != '-')
            return QString();
    return name;
}

// The kinds that carry what openvpn told in text.
inline bool carriesText(ManagementLine::Kind kind) {
    // For these kinds the parser may copy text out of the line; every other kind must leave text
    // empty.
    return kind == ManagementLine::PasswordRequest || kind == ManagementLine::Hold ||
           kind == ManagementLine::Fatal || kind == ManagementLine::Info ||
           kind == ManagementLine::Success || kind == ManagementLine::Error;
}

inline void checkLine(const QString& line) {
    const ManagementLine parsed = parseManagementLine(line);
    const QString what = describe(line, parsed);
    if (parsed.kind != ManagementLine::State) {
        FUZZ_CHECK(parsed.stateName.isEmpty(), what);
        FUZZ_CHECK(parsed.state.name.isEmpty() && parsed.state.time == 0, what);
    }
    if (parsed.kind != ManagementLine::ByteCount)
        FUZZ_CHECK(parsed.bytes.isEmpty(), what);
    // The text must be a substring of the raw line: the parser may cut text out but never make it
    // up.
    if (carriesText(parsed.kind))
        FUZZ_CHECK(line.contains(parsed.text), what);
    else
        FUZZ_CHECK(parsed.text.isEmpty(), what);
    // The secret and the failed-verification flag belong only to a password request.
    if (parsed.kind != ManagementLine::PasswordRequest)
        FUZZ_CHECK(parsed.secret.isEmpty() && !parsed.verificationFailed, what);
    switch (parsed.kind) {
    case ManagementLine::ByteCount:
        FUZZ_CHECK(parsed.type == "BYTECOUNT", what);
        // One counter per non-empty comma piece: data "10,20" and "10,,20" both need two counters.
        FUZZ_CHECK(parsed.bytes.size() == parsed.data.split(',', Qt::SkipEmptyParts).size(), what);
        break;
    case ManagementLine::Banner:
        FUZZ_CHECK(parsed.type == "INFO", what);
        FUZZ_CHECK(parsed.data.startsWith("OpenVPN Management Interface"), what);
        break;
    case ManagementLine::State:
        FUZZ_CHECK(parsed.type == "STATE" || parsed.type == "NOTYPE", what);
        // The state name is one comma field with no surrounding spaces, and the parsed state must
        // agree with it.
        FUZZ_CHECK(!parsed.stateName.contains(','), what);
        FUZZ_CHECK(parsed.stateName == parsed.stateName.trimmed(), what);
        FUZZ_CHECK(parsed.state.name == parsed.stateName, what);
        FUZZ_CHECK(parsed.state.time >= 0, what);
        // Both ports must fit the 0–65535 range, whatever the line's digits say.
        FUZZ_CHECK(parsed.state.remotePort >= 0 && parsed.state.remotePort <= 65535, what);
        FUZZ_CHECK(parsed.state.localPort >= 0 && parsed.state.localPort <= 65535, what);
        break;
    case ManagementLine::PasswordRequest:
        FUZZ_CHECK(line.startsWith(">PASSWORD:"), what);
        FUZZ_CHECK(parsed.text.contains(parsed.secret), what);
        break;
    case ManagementLine::Hold:
        FUZZ_CHECK(line.startsWith(">HOLD:"), what);
        break;
    case ManagementLine::Fatal:
        FUZZ_CHECK(line.startsWith(">FATAL:"), what);
        break;
    case ManagementLine::Info:
        FUZZ_CHECK(line.startsWith(">INFO:"), what);
        break;
    case ManagementLine::Success:
        FUZZ_CHECK(line.startsWith("SUCCESS:"), what);
        break;
    case ManagementLine::Error:
        FUZZ_CHECK(line.startsWith("ERROR:"), what);
        break;
    case ManagementLine::End:
        FUZZ_CHECK(line.trimmed() == "END", what);
        break;
    // Malformed is allowed only for a line that starts with ':' or a '>' line without a valid
    // notification name.
    case ManagementLine::Malformed:
        FUZZ_CHECK(line.startsWith(':') ||
                       (line.startsWith('>') && notificationName(line).isEmpty()),
                   what);
        break;
    // Other carries no rule beyond the common ones above.
    case ManagementLine::Other:
        break;
    }
    // These checks hold only when the line has a valid name in the notificationName sense.
    const QString name = notificationName(line);
    if (!name.isEmpty()) {
        // With nothing after the colon the line has no type.
        FUZZ_CHECK(parsed.type == name || parsed.type == "NOTYPE", what);
        if (name != "STATE")
            FUZZ_CHECK(parsed.kind != ManagementLine::State, what);
        if (name != "BYTECOUNT")
            FUZZ_CHECK(parsed.kind != ManagementLine::ByteCount, what);
        // A notification's name decides its kind, whatever its text says.
        FUZZ_CHECK(parsed.kind != ManagementLine::Success && parsed.kind != ManagementLine::Error &&
                       parsed.kind != ManagementLine::End &&
                       parsed.kind != ManagementLine::Malformed,
                   what);
    }
}

} // namespace ManagementChecks
