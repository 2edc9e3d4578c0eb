#pragma once

#include <QList>
#include <QString>

// One line of OpenVPN's management interface, read without any I/O.
struct ManagementLine {
    enum Kind {
        Banner,    // ">INFO:OpenVPN Management Interface ...": the peer is OpenVPN
        State,     // a state report: a >STATE: notification or a line of the state history
        ByteCount, // ">BYTECOUNT:in,out"
        Other,     // replies, other notifications, anything else: never a state
    };

    Kind kind = Other;
    // ">" removed; "NOTYPE" for a line that carries no type before a colon.
    QString type;
    // What follows the type's colon up to the next colon, or the whole line without a type.
    QString data;
    // State: the state's name (the second field), possibly empty.
    QString stateName;
    // ByteCount: the counters in order; a field that is not a number reads 0.
    QList<ulong> bytes;
};

// Splits raw at its first NUL and decodes it as UTF-8, as a line read from the peer.
QString managementLineText(const QByteArray& raw);

// Only state notifications and the history that "state on all" prints can name a state: the
// text of >INFOMSG:, >LOG:, >ECHO: and the like comes from the server and may say anything.
ManagementLine parseManagementLine(const QString& line);
