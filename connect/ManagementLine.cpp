/*
 * Turns one line of OpenVPN's management output into a ManagementLine. parseManagementLine first
 * cuts a type and data at the colons, then picks the kind in a fixed order: byte counters, the
 * banner, state reports, and last classifyRest for notifications and command replies. The helpers
 * keep no state; each reads only the string it is given. managementLineText turns raw bytes read
 * from the peer into the text the parser takes.
 */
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

QString withoutLineEnd(const QString& line) {
    int end = line.size();
    // Any mix of trailing CR and LF goes, so "x\r\n" gives "x", and a line of only line ends gives
    // an empty string.
    while (end > 0 && (line.at(end - 1) == '\r' || line.at(end - 1) == '\n'))
        --end;
    return line.left(end);
}

// Where the data begins in a line that has a type: past the first piece and the colons around it.
int dataStart(const QString& line) {
    // For ">STATE:1,CONNECTED" the first loop skips nothing, the second stops at the colon at
    // index 6 and the third passes it, giving 7; a line with no colon gives its size.
    int i = 0;
    while (i < line.size() && line.at(i) == ':')
        ++i;
    while (i < line.size() && line.at(i) != ':')
        ++i;
    while (i < line.size() && line.at(i) == ':')
        ++i;
    return i;
}

int portOf(const QString& field) {
    bool ok = false;
    const int port = field.toInt(&ok);
    // A port that is not a number or lies outside 1 to 65535, such as "70000", reads 0.
    return ok && port > 0 && port <= 65535 ? port : 0;
}

// The fields after the name are read by position from the whole report: the data stops at the
// next colon, and an IPv6 address has colons.
ManagementLine::StateReport stateReport(const QString& report, const QString& name) {
    const QStringList fields = withoutLineEnd(report).split(',');
    const auto field = [&fields](int i) { return fields.value(i).trimmed(); };
    ManagementLine::StateReport state;
    bool ok = false;
    const qint64 time = field(0).toLongLong(&ok);
    // A time that is negative or not a number reads 0.
    state.time = ok && time >= 0 ? time : 0;
    state.name = name;
    state.description = field(2);
    state.localTunnelIp = field(3);
    state.remoteIp = field(4);
    state.remotePort = portOf(field(5));
    state.localAddress = field(6);
    state.localPort = portOf(field(7));
    state.localIpv6 = field(8);
    return state;
}

bool isNotificationName(const QString& name) {
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9') && c != '_' && c != '-')
            return false;
    return true;
}

QString withoutLeadingBlanks(const QString& text) {
    int i = 0;
    while (i < text.size() && (text.at(i) == ' ' || text.at(i) == '\t'))
        ++i;
    return text.mid(i);
}

// Lines that are neither a state, counters nor the banner: what openvpn told, never acted on.
void classifyRest(ManagementLine& result, const QString& line) {
    const QString bare = withoutLineEnd(line);
    if (bare.startsWith('>')) {
        const int colon = bare.indexOf(':');
        // The name lies between '>' and the first colon; a line with no colon gets an empty name
        // and so counts as Malformed.
        const QString name = colon < 0 ? QString() : bare.mid(1, colon - 1);
        if (!isNotificationName(name)) {
            result.kind = ManagementLine::Malformed;
            return;
        }
        const QString text = bare.mid(colon + 1);
        if (name == QLatin1String("PASSWORD")) {
            result.kind = ManagementLine::PasswordRequest;
            result.verificationFailed = text.startsWith(QLatin1String("Verification Failed"));
            const int open = text.indexOf('\'');
            // The secret is what stands between the first two single quotes, so "Need 'Auth'
            // username/password" gives "Auth"; with fewer than two quotes, close is -1 and no
            // secret is set.
            const int close = open < 0 ? -1 : text.indexOf('\'', open + 1);
            if (close > open)
                result.secret = text.mid(open + 1, close - open - 1);
        } else if (name == QLatin1String("HOLD")) {
            result.kind = ManagementLine::Hold;
        } else if (name == QLatin1String("FATAL")) {
            result.kind = ManagementLine::Fatal;
        } else if (name == QLatin1String("INFO")) {
            result.kind = ManagementLine::Info;
        } else {
            // A well-formed name not handled here keeps kind Other and gets no text.
            return;
        }
        result.text = text;
    } else if (bare.startsWith(':')) {
        result.kind = ManagementLine::Malformed;
    } else if (bare.startsWith(QLatin1String("SUCCESS:"))) {
        result.kind = ManagementLine::Success;
        // 8 is the length of "SUCCESS:", as 6 is of "ERROR:" below.
        result.text = withoutLeadingBlanks(bare.mid(8));
    } else if (bare.startsWith(QLatin1String("ERROR:"))) {
        result.kind = ManagementLine::Error;
        result.text = withoutLeadingBlanks(bare.mid(6));
    } else if (bare.trimmed() == QLatin1String("END")) {
        result.kind = ManagementLine::End;
    }
}
} // namespace

QString managementLineText(const QByteArray& raw) {
    // Bytes from the first NUL on are dropped before decoding.
    const int nul = raw.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? raw : raw.left(nul));
}

ManagementLine parseManagementLine(const QString& line) {
    ManagementLine result;
    result.type = QStringLiteral("NOTYPE");
    result.data = line;
    int reportStart = 0;
    // Splitting without skipping gives two pieces whenever the line holds a colon at all.
    if (line.split(':').size() >= 2) {
        const QStringList pieces = line.split(':', Qt::SkipEmptyParts);
        // ":x" has a colon but not two pieces around it, and a history line holding an IPv6
        // address has colons after its commas: both are read whole.
        if (pieces.size() >= 2 && !pieces.at(0).contains(',')) {
            // Every '>' is removed, not only the leading one.
            result.type = QString(pieces.at(0)).remove('>');
            result.data = pieces.at(1);
            // The report is read from the end of the type on, because data stops at the next colon
            // and would cut an IPv6 address short.
            reportStart = dataStart(line);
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
        result.state = stateReport(line.mid(reportStart), result.stateName);
        return result;
    }
    classifyRest(result, line);
    return result;
}
