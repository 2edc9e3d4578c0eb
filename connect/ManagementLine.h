#pragma once

#include <QList>
#include <QString>

// One line of OpenVPN's management interface, read without any I/O.
struct ManagementLine {
    enum Kind {
        Banner,    // ">INFO:OpenVPN Management Interface ...": the peer is OpenVPN
        State,     // a state report: a >STATE: notification or a line of the state history
        ByteCount, // ">BYTECOUNT:in,out"
        Other,     // anything given no kind of its own: never a state. Notifications whose text
                   // the server or the user chooses (>LOG:, >ECHO:, >INFOMSG:, >NOTIFY:, ...),
                   // lines of other multi-line replies, empty lines
        PasswordRequest, // ">PASSWORD:Need 'Auth' ..." or ">PASSWORD:Verification Failed: ..."
        Hold,            // ">HOLD:Waiting for hold release:N"
        Fatal,           // ">FATAL:text": openvpn is about to exit
        Info,            // ">INFO:text" other than the banner
        Success,         // "SUCCESS: text", a command's reply
        Error,           // "ERROR: text", a command's reply
        End,             // "END", closing a multi-line reply such as the state history
        Malformed, // a line no openvpn writes: ">" without "NAME:", a name that is not one, or a
                   // line that starts with ":"
    };

    // A state report field by field, in openvpn's order. Fields openvpn leaves empty stay empty;
    // a number that does not read as one is 0.
    struct StateReport {
        // Unix time of the change; in every report.
        qint64 time = 0;
        // CONNECTING, RESOLVE, TCP_CONNECT, WAIT, AUTH, AUTH_PENDING, GET_CONFIG, ASSIGN_IP,
        // ADD_ROUTES, CONNECTED, RECONNECTING, EXITING; in every report. Always the same as
        // stateName.
        QString name;
        // Mostly on RECONNECTING and EXITING, why ("SIGUSR1", "ping-restart"); on CONNECTED
        // "SUCCESS" or "ERROR"; on AUTH_PENDING "timeout N", N seconds left.
        QString description;
        // The tunnel's own IPv4 address, on ASSIGN_IP and CONNECTED with an IPv4 tunnel.
        QString localTunnelIp;
        // The server's address and port, on CONNECTED.
        QString remoteIp;
        int remotePort = 0;
        // The local end of the link to the server, on CONNECTED where openvpn knows it.
        QString localAddress;
        int localPort = 0;
        // The tunnel's own IPv6 address, on ASSIGN_IP and CONNECTED with an IPv6 tunnel.
        QString localIpv6;
    };

    Kind kind = Other;
    // ">" removed; "NOTYPE" for a line that carries no type before a colon.
    QString type;
    // What follows the type's colon up to the next colon, or the whole line without a type.
    QString data;
    // State: the state's name (the second non-empty field), possibly empty. The connection acts
    // on this alone.
    QString stateName;
    // ByteCount: the counters in order, bytes received then bytes sent; a field that is not a
    // number reads 0.
    QList<ulong> bytes;
    // State: the whole report.
    StateReport state;
    // PasswordRequest, Hold, Fatal, Info, Success, Error: everything after the name's colon,
    // colons included, without the line end (and for Success and Error without leading blanks).
    QString text;
    // PasswordRequest: the secret asked for, "Auth" or "Private Key", as quoted by openvpn;
    // empty when the text quotes none.
    QString secret;
    // PasswordRequest: openvpn reports that the secret given was refused.
    bool verificationFailed = false;
};

// Splits raw at its first NUL and decodes it as UTF-8, as a line read from the peer.
QString managementLineText(const QByteArray& raw);

// Only state notifications and the history that "state on all" prints can name a state: the
// text of >INFOMSG:, >LOG:, >ECHO: and the like comes from the server and may say anything.
ManagementLine parseManagementLine(const QString& line);
