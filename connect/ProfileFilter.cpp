/*
 * Decides by allow-list whether an openvpn profile may be handed to openvpn. check() walks the
 * text line by line, skips blank and comment lines, tracks whether it is inside an inline block
 * such as <ca>, splits each option line into words and looks the first word up in the rules()
 * table, whose entry holds a predicate for the remaining words and a description for the message.
 * The small predicates above classify single words (numbers, addresses, host names, algorithm
 * names) and are combined by the rules. The first failing line ends the check with its number and
 * a reason; a profile whose lines all pass gets the default Verdict.
 */
#include "connect/ProfileFilter.h"

#include <QHash>
#include <QList>

#include <cstring>
#include <initializer_list>

namespace {

using Args = QList<QByteArray>;

// Every byte is a letter, a digit or one of extra.
bool madeOf(const QByteArray& word, const char* extra) {
    // An empty word is refused, so an empty label or value never passes.
    if (word.isEmpty())
        return false;
    for (const char c : word) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // std::strchr also finds the terminating NUL of extra, so without the c == 0 test a NUL
        // byte would count as allowed. Example: madeOf("tun-0", "-") is true, madeOf("a/b", "-")
        // false.
        if (!alnum && (c == 0 || !std::strchr(extra, c)))
            return false;
    }
    return true;
}

// Plain decimal only: openvpn reads numbers with atoi, which would take "2x" as 2.
bool isNumber(const QByteArray& word, qint64 max = 999999999) {
    // Nine digits at most keep toLongLong far from overflow, and the digit loop refuses the signs
    // and spaces toLongLong would accept. Example: isNumber("65536", 65535) fails on max,
    // isNumber("2x") in the loop.
    if (word.isEmpty() || word.size() > 9)
        return false;
    for (const char c : word)
        if (c < '0' || c > '9')
            return false;
    return word.toLongLong() <= max;
}

bool isPort(const QByteArray& word) {
    return isNumber(word, 65535);
}

bool oneOf(const QByteArray& word, std::initializer_list<const char*> choices) {
    for (const char* choice : choices)
        if (word == choice)
            return true;
    return false;
}

bool isIPv4(const QByteArray& word) {
    const Args parts = word.split('.');
    if (parts.size() != 4)
        return false;
    for (const QByteArray& part : parts)
        if (part.size() > 3 || !isNumber(part, 255))
            return false;
    return true;
}

bool isHexDigits(const QByteArray& word, const char* extra) {
    if (word.isEmpty())
        return false;
    // The same NUL guard as in madeOf, for the same strchr reason.
    for (const char c : word)
        if (c == 0 || (!std::strchr("0123456789abcdefABCDEF", c) && !std::strchr(extra, c)))
            return false;
    return true;
}

// The shape only; openvpn itself parses the address.
bool isIPv6(const QByteArray& word) {
    // Example: "fd00::1" passes with two colons and hex digits; "fd00:1" fails with one colon.
    return word.size() <= 45 && word.count(':') >= 2 && isHexDigits(word, ":.");
}

bool isIPv6Network(const QByteArray& word) {
    // Without a slash the word is a bare address; "fd00::/64" splits into "fd00::" and "64", and
    // the prefix length must be 0 to 128.
    const int slash = word.indexOf('/');
    if (slash < 0)
        return isIPv6(word);
    return isIPv6(word.left(slash)) && isNumber(word.mid(slash + 1), 128);
}

bool isHostName(const QByteArray& word) {
    if (word.size() > 253)
        return false;
    // Two dots in a row or a trailing dot yield an empty label, which madeOf refuses; each label
    // is 1 to 63 letters, digits or hyphens, with no hyphen at either end.
    for (const QByteArray& label : word.split('.')) {
        if (label.size() > 63 || !madeOf(label, "-") || label.startsWith('-') ||
            label.endsWith('-'))
            return false;
    }
    return true;
}

bool isHost(const QByteArray& word) {
    return isIPv4(word) || isIPv6(word) || isHostName(word);
}

bool isClientProto(const QByteArray& word) {
    // Only client forms are listed, so "tcp-server" fails.
    return oneOf(word, {"udp", "udp4", "udp6", "tcp", "tcp4", "tcp6", "tcp-client", "tcp4-client",
                        "tcp6-client"});
}

bool isTlsVersion(const QByteArray& word) {
    return oneOf(word, {"1.0", "1.1", "1.2", "1.3"});
}

// Names of ciphers, digests, curves and groups; OpenSSL cipher strings add their operators.
bool isAlgorithm(const QByteArray& word) {
    return madeOf(word, "-_");
}
bool isAlgorithmList(const QByteArray& word) {
    return madeOf(word, "-_:");
}
bool isCipherString(const QByteArray& word) {
    // Example: "HIGH:!aNULL:@SECLEVEL=2" passes; a slash or a space never does.
    return madeOf(word, "-_:+!@=.,");
}

// A certificate name, a pull-filter text: no slash, so nothing reads as a path.
bool isPlainText(const QByteArray& word) {
    return madeOf(word, "-_.:=,@*+");
}

bool isRouteHost(const QByteArray& word) {
    // Besides a literal host, openvpn's three route keywords are accepted in host positions.
    return isHost(word) || oneOf(word, {"vpn_gateway", "net_gateway", "remote_host"});
}

bool none(const Args& args) {
    return args.isEmpty();
}

bool singleNumber(const Args& args) {
    return args.size() == 1 && isNumber(args[0]);
}

bool oneOrTwoNumbers(const Args& args) {
    // Example: ["5"] and ["5", "300"] pass; ["5", "x"] or three numbers fail.
    return !args.isEmpty() && args.size() <= 2 && isNumber(args[0]) &&
           (args.size() < 2 || isNumber(args[1]));
}

bool route(const Args& args) {
    return !args.isEmpty() && args.size() <= 4 && isRouteHost(args[0]) &&
           (args.size() < 2 || isIPv4(args[1]) || args[1] == "default") &&
           (args.size() < 3 || isRouteHost(args[2]) || args[2] == "default") &&
           (args.size() < 4 || isNumber(args[3]) || args[3] == "default");
}

bool routeIPv6(const Args& args) {
    // Example: ["2000::/3", "default", "10"] passes; an IPv4 network fails in the first position.
    return !args.isEmpty() && args.size() <= 3 && isIPv6Network(args[0]) &&
           (args.size() < 2 || isIPv6(args[1]) || args[1] == "default") &&
           (args.size() < 3 || isNumber(args[2]) || args[2] == "default");
}

bool gatewayFlags(const Args& args) {
    // An empty list passes, so a bare redirect-gateway is accepted; each flag must be spelled
    // exactly as listed.
    if (args.size() > 8)
        return false;
    for (const QByteArray& flag : args)
        if (!oneOf(flag, {"local", "autolocal", "def1", "bypass-dhcp", "bypass-dns", "block-local",
                          "ipv6", "!ipv4"}))
            return false;
    return true;
}

bool dhcpOption(const Args& args) {
    if (args.isEmpty() || args.size() > 2)
        return false;
    const QByteArray& type = args[0];
    if (type == "DISABLE-NBT")
        return args.size() == 1;
    if (args.size() != 2)
        return false;
    const QByteArray& value = args[1];
    if (type == "DNS")
        return isIPv4(value) || isIPv6(value);
    if (type == "DNS6")
        return isIPv6(value);
    if (oneOf(type, {"WINS", "NTP", "NBDD"}))
        return isIPv4(value);
    if (oneOf(type, {"DOMAIN", "DOMAIN-SEARCH", "ADAPTER_DOMAIN_SUFFIX", "NBS"}))
        return isHostName(value);
    if (type == "NBT")
        return oneOf(value, {"1", "2", "4", "8"});
    return false;
}

// setenv only reaches the environment of what openvpn starts; a few names that clients use are
// let through. "setenv opt" would make openvpn apply the option that follows, and
// FORWARD_COMPATIBLE would make it skip options it does not know.
bool setenv(const Args& args) {
    if (args.isEmpty() || args.size() > 2)
        return false;
    const QByteArray& name = args[0];
    // value(1) gives an empty array when there is no second word, so the one-word forms can share
    // the tests below.
    const QByteArray value = args.value(1);
    if (name == "CLIENT_CERT")
        return args.size() == 2 && oneOf(value, {"0", "1"});
    if (name == "SERVER_POLL_TIMEOUT")
        return args.size() == 2 && isNumber(value);
    if (name == "REMOTE_RANDOM_HOSTNAME")
        return args.size() == 1;
    // "UV_" alone fails the size test; the name may hold only letters, digits and underscores, and
    // the value may be left out.
    if (name == "FRIENDLY_NAME" || (name.startsWith("UV_") && name.size() > 3 && madeOf(name, "_")))
        return args.size() == 1 || isPlainText(value);
    return false;
}

struct Rule {
    // Called with the words after the option name, with any trailing comment words already cut.
    bool (*argumentsFit)(const Args&);
    const char* shape; // what the arguments may be, for the message
};

const QHash<QByteArray, Rule>& rules() {
    // Built on first call as a function-local static, which C++ initializes once even across
    // threads. Keys are matched exactly and case-sensitively against the option name after check()
    // strips a leading "--"; a name missing here is refused.
    static const QHash<QByteArray, Rule> table{
        // Connection
        {"client", {none, "no arguments"}},
        {"pull", {none, "no arguments"}},
        {"tls-client", {none, "no arguments"}},
        {"remote",
         {[](const Args& a) {
              // Example: "remote vpn.example.com 1194 udp" passes; "remote host 1194 tcp-server"
              // and "remote host 70000" fail.
              return !a.isEmpty() && a.size() <= 3 && isHost(a[0]) &&
                     (a.size() < 2 || isPort(a[1])) && (a.size() < 3 || isClientProto(a[2]));
          },
          "host [port] [udp|tcp-client|...]"}},
        {"remote-random", {none, "no arguments"}},
        {"remote-random-hostname", {none, "no arguments"}},
        {"proto",
         {[](const Args& a) { return a.size() == 1 && isClientProto(a[0]); },
          "udp, udp4, udp6, tcp, tcp4, tcp6, tcp-client, tcp4-client or tcp6-client"}},
        {"port", {[](const Args& a) { return a.size() == 1 && isPort(a[0]); }, "a port number"}},
        {"rport", {[](const Args& a) { return a.size() == 1 && isPort(a[0]); }, "a port number"}},
        {"lport", {[](const Args& a) { return a.size() == 1 && isPort(a[0]); }, "a port number"}},
        {"nobind", {none, "no arguments"}},
        {"float", {none, "no arguments"}},
        {"resolv-retry",
         {[](const Args& a) { return a.size() == 1 && (isNumber(a[0]) || a[0] == "infinite"); },
          "seconds or infinite"}},
        {"connect-retry", {oneOrTwoNumbers, "seconds [maximum seconds]"}},
        {"connect-retry-max", {singleNumber, "a number"}},
        {"connect-timeout", {singleNumber, "seconds"}},
        {"server-poll-timeout", {singleNumber, "seconds"}},
        {"explicit-exit-notify",
         {[](const Args& a) { return a.isEmpty() || (a.size() == 1 && isNumber(a[0])); },
          "[count]"}},
        {"sndbuf", {singleNumber, "bytes"}},
        {"rcvbuf", {singleNumber, "bytes"}},

        // Device
        {"dev",
         {[](const Args& a) {
              // "tun", "tap0" and "tun12" pass; "tunnel" and "tun-x" fail because what follows the
              // first three letters must be a number up to 999.
              return a.size() == 1 && (a[0].startsWith("tun") || a[0].startsWith("tap")) &&
                     (a[0].size() == 3 || isNumber(a[0].mid(3), 999));
          },
          "tun or tap, optionally numbered"}},
        {"dev-type",
         {[](const Args& a) {
              return a.size() == 1 && oneOf(a[0], {"tun", "tap"});
          },
          "tun or tap"}},
        {"topology",
         {[](const Args& a) {
              return a.size() == 1 && oneOf(a[0], {"net30", "p2p", "subnet"});
          },
          "net30, p2p or subnet"}},
        {"tun-ipv6", {none, "no arguments"}},
        {"persist-key", {none, "no arguments"}},
        {"persist-tun", {none, "no arguments"}},
        {"tun-mtu", {oneOrTwoNumbers, "bytes [bytes]"}},
        {"link-mtu", {singleNumber, "bytes"}},
        {"tun-mtu-extra", {singleNumber, "bytes"}},
        {"mssfix",
         {[](const Args& a) {
              return a.size() <= 2 && (a.isEmpty() || isNumber(a[0])) &&
                     (a.size() < 2 || oneOf(a[1], {"mtu", "fixed"}));
          },
          "[bytes [mtu|fixed]]"}},
        {"fragment",
         {[](const Args& a) {
              // Example: ["1300"] and ["1300", "mtu"] pass, an empty list fails.
              return !a.isEmpty() && a.size() <= 2 && isNumber(a[0]) &&
                     (a.size() < 2 || a[1] == "mtu");
          },
          "bytes [mtu]"}},

        // Routes and DNS
        {"route", {route, "network [netmask] [gateway] [metric]"}},
        {"route-ipv6", {routeIPv6, "network/bits [gateway] [metric]"}},
        {"route-gateway",
         {[](const Args& a) { return a.size() == 1 && (isIPv4(a[0]) || a[0] == "dhcp"); },
          "an IPv4 address or dhcp"}},
        {"route-metric", {singleNumber, "a number"}},
        {"route-delay",
         {[](const Args& a) { return a.isEmpty() || oneOrTwoNumbers(a); }, "[seconds [seconds]]"}},
        {"route-nopull", {none, "no arguments"}},
        {"allow-recursive-routing", {none, "no arguments"}},
        {"redirect-gateway", {gatewayFlags, "flags such as def1, bypass-dhcp, ipv6"}},
        {"redirect-private", {gatewayFlags, "flags such as def1, bypass-dhcp, ipv6"}},
        {"dhcp-option", {dhcpOption, "DNS, DNS6, DOMAIN, ... with an address or a name"}},
        // Understood by openvpn on Windows only.
        {"block-outside-dns", {none, "no arguments"}},
        {"pull-filter",
         {[](const Args& a) {
              // The text is one word, since lines are split at blanks, and holds no slash.
              return a.size() == 2 && oneOf(a[0], {"accept", "ignore", "reject"}) &&
                     isPlainText(a[1]);
          },
          "accept|ignore|reject text"}},

        // Keepalive and renegotiation
        {"ping", {singleNumber, "seconds"}},
        {"ping-restart", {singleNumber, "seconds"}},
        {"ping-exit", {singleNumber, "seconds"}},
        {"ping-timer-rem", {none, "no arguments"}},
        {"keepalive",
         {[](const Args& a) { return a.size() == 2 && isNumber(a[0]) && isNumber(a[1]); },
          "seconds seconds"}},
        {"hand-window", {singleNumber, "seconds"}},
        {"tran-window", {singleNumber, "seconds"}},
        {"tls-timeout", {singleNumber, "seconds"}},
        {"reneg-sec", {oneOrTwoNumbers, "seconds [seconds]"}},
        {"reneg-bytes", {singleNumber, "bytes"}},
        {"reneg-pkts", {singleNumber, "packets"}},

        // Crypto
        {"cipher", {[](const Args& a) { return a.size() == 1 && isAlgorithm(a[0]); }, "a cipher"}},
        {"data-ciphers",
         {[](const Args& a) { return a.size() == 1 && isAlgorithmList(a[0]); },
          "ciphers separated by :"}},
        {"ncp-ciphers",
         {[](const Args& a) { return a.size() == 1 && isAlgorithmList(a[0]); },
          "ciphers separated by :"}},
        {"data-ciphers-fallback",
         {[](const Args& a) { return a.size() == 1 && isAlgorithm(a[0]); }, "a cipher"}},
        {"auth", {[](const Args& a) { return a.size() == 1 && isAlgorithm(a[0]); }, "a digest"}},
        {"tls-cipher",
         {[](const Args& a) { return a.size() == 1 && isCipherString(a[0]); },
          "an OpenSSL cipher list"}},
        {"tls-ciphersuites",
         {[](const Args& a) { return a.size() == 1 && isAlgorithmList(a[0]); },
          "TLS 1.3 cipher suites separated by :"}},
        {"tls-groups",
         {[](const Args& a) { return a.size() == 1 && isAlgorithmList(a[0]); },
          "groups separated by :"}},
        {"ecdh-curve",
         {[](const Args& a) { return a.size() == 1 && isAlgorithm(a[0]); }, "a curve name"}},
        {"tls-version-min",
         {[](const Args& a) {
              // Example: ["1.2", "or-highest"] passes; ["1.4"] fails.
              return !a.isEmpty() && a.size() <= 2 && isTlsVersion(a[0]) &&
                     (a.size() < 2 || a[1] == "or-highest");
          },
          "1.0, 1.1, 1.2 or 1.3 [or-highest]"}},
        {"tls-version-max",
         {[](const Args& a) { return a.size() == 1 && isTlsVersion(a[0]); },
          "1.0, 1.1, 1.2 or 1.3"}},
        {"tls-cert-profile",
         {[](const Args& a) {
              return a.size() == 1 && oneOf(a[0], {"legacy", "preferred", "suiteb"});
          },
          "legacy, preferred or suiteb"}},
        {"key-direction",
         {[](const Args& a) {
              return a.size() == 1 && oneOf(a[0], {"0", "1"});
          },
          "0 or 1"}},
        {"remote-cert-tls",
         {[](const Args& a) { return a.size() == 1 && a[0] == "server"; }, "server"}},
        {"ns-cert-type",
         {[](const Args& a) { return a.size() == 1 && a[0] == "server"; }, "server"}},
        {"remote-cert-ku",
         {[](const Args& a) {
              // One to eight values of up to four hex digits each, e.g. "a0 88".
              if (a.isEmpty() || a.size() > 8)
                  return false;
              for (const QByteArray& usage : a)
                  if (usage.size() > 4 || !isHexDigits(usage, ""))
                      return false;
              return true;
          },
          "hexadecimal key usages"}},
        {"remote-cert-eku",
         {[](const Args& a) { return a.size() == 1 && madeOf(a[0], "."); },
          "an OID or a name without spaces"}},
        {"verify-x509-name",
         {[](const Args& a) {
              // Example: ["vpn.example.com", "name"] passes; a third word or a name with a slash
              // fails.
              return !a.isEmpty() && a.size() <= 2 && isPlainText(a[0]) &&
                     (a.size() < 2 || oneOf(a[1], {"subject", "name", "name-prefix"}));
          },
          "name [subject|name|name-prefix]"}},
        {"compress",
         {[](const Args& a) {
              return a.isEmpty() || (a.size() == 1 && oneOf(a[0], {"lz4", "lz4-v2", "lzo", "stub",
                                                                   "stub-v2", "migrate"}));
          },
          "[lz4|lz4-v2|lzo|stub|stub-v2|migrate]"}},
        {"comp-lzo",
         {[](const Args& a) {
              return a.isEmpty() || (a.size() == 1 && oneOf(a[0], {"yes", "no", "adaptive"}));
          },
          "[yes|no|adaptive]"}},
        {"allow-compression",
         {[](const Args& a) {
              return a.size() == 1 && oneOf(a[0], {"yes", "no", "asym"});
          },
          "yes, no or asym"}},

        // Authentication: the user name and password only ever come inline.
        {"auth-user-pass", {none, "no arguments; the credentials come inline"}},
        {"auth-nocache", {none, "no arguments"}},
        {"auth-retry",
         {[](const Args& a) {
              return a.size() == 1 && oneOf(a[0], {"none", "nointeract"});
          },
          "none or nointeract"}},

        // Logging
        {"verb",
         // From 7 up openvpn writes key material and packet contents to the log.
         {[](const Args& a) { return a.size() == 1 && isNumber(a[0], 6); }, "0 to 6"}},
        {"mute", {singleNumber, "a number"}},
        {"mute-replay-warnings", {none, "no arguments"}},

        // 0 and 1 forbid scripts; the command line sets the level again in any case.
        {"script-security",
         {[](const Args& a) {
              return a.size() == 1 && oneOf(a[0], {"0", "1"});
          },
          "0 or 1"}},
        {"setenv",
         {setenv, "CLIENT_CERT, SERVER_POLL_TIMEOUT, REMOTE_RANDOM_HOSTNAME, FRIENDLY_NAME or "
                  "UV_* with a plain value"}},
    };
    return table;
}

// Options that openvpn reads from a file unless their content is inline.
bool isInlineBlock(const QByteArray& name) {
    // Also consulted for a plain option line, so "ca ca.crt" gets the "only as an inline block"
    // message; "auth-user-pass" is both here and in the table, with no arguments.
    return oneOf(name, {"ca", "cert", "key", "extra-certs", "tls-auth", "tls-crypt", "tls-crypt-v2",
                        "auth-user-pass"});
}

// openvpn's parse_line splits at white space, which for it includes \v, \f and \r; only spaces
// and tabs get through here, with quoting and escapes refused outright.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Space, tab and 0x21 to 0x7e; \r, \v, \f, other control bytes and every byte from 0x80 up fail.
bool isPrintable(char c) {
    return isBlank(c) || (c >= 0x21 && c <= 0x7e);
}

// Returns line.size() for an all-blank line, which check() uses as its blank-line test.
int firstNonBlank(const QByteArray& line) {
    int i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return i;
}

ProfileFilter::Verdict refuse(int line, const QString& reason) {
    return ProfileFilter::Verdict{false, line, reason};
}

QString quoted(const QByteArray& word) {
    return "\"" + QString::fromLatin1(word) + "\"";
}

} // namespace

ProfileFilter::Verdict ProfileFilter::check(const QByteArray& profile) {
    // Splitting at '\n' only; a '\r' before it is chopped per line below.
    Args lines = profile.split('\n');
    // Example: "client\n" gives ["client", ""], and dropping the last entry leaves one line; the
    // size test keeps at least one entry.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // the final line end starts no line

    QByteArray block; // name of the inline block being read, empty outside one
    int blockLine = 0;
    for (int index = 0; index < lines.size(); ++index) {
        const int number = index + 1;
        QByteArray line = lines.at(index);
        // Tested on the raw line, before the length limit and the '\r' chop.
        if (line.contains('\0'))
            return refuse(number, "the line holds a NUL byte");
        if (line.size() > maxLineLength)
            return refuse(number, QString("the line is longer than %1 bytes").arg(maxLineLength));
        // Only one '\r' is removed; a second one stays and fails the printable test.
        if (line.endsWith('\r'))
            line.chop(1);
        // openvpn skips a UTF-8 byte order mark at the start of the file, and so does this.
        if (index == 0 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        const int start = firstNonBlank(line);

        // Inside a block only the characters and the end tag matter; option rules do not apply.
        if (!block.isEmpty()) {
            // openvpn ends the block at the first line that starts with the end tag, whatever
            // follows it, and reads on from there as options.
            for (const char c : line)
                if (!isPrintable(c))
                    return refuse(number, QString("a line of the inline block <%1> holds a control "
                                                  "character or a byte outside ASCII")
                                              .arg(QString::fromLatin1(block)));
            const QByteArray rest = line.mid(start);
            const QByteArray endTag = "</" + block + ">";
            // Example: inside <ca>, "  </ca>  " ends the block, while "</ca> x" is refused.
            if (rest.startsWith(endTag)) {
                // firstNonBlank equal to the remaining length means nothing but blanks follow the
                // tag.
                if (firstNonBlank(rest.mid(endTag.size())) != rest.size() - endTag.size())
                    return refuse(
                        number,
                        QString("text follows the end tag %1").arg(QString::fromLatin1(endTag)));
                block.clear();
                continue;
            }
            // Refusing such lines keeps any other tag from opening or closing inside a block.
            if (rest.startsWith('<'))
                return refuse(number, QString("a line of the inline block <%1> starts with \"<\"")
                                          .arg(QString::fromLatin1(block)));
            continue;
        }

        if (start == line.size() || line[start] == '#' || line[start] == ';')
            continue; // blank or comment: openvpn reads nothing from it
        // The printable test comes after the comment skip, so comment lines may hold any byte
        // except NUL.
        for (const char c : line)
            if (!isPrintable(c))
                return refuse(number, "the line holds a control character or a byte outside ASCII");
        // With quotes and backslashes gone, the words split below are what openvpn reads.
        if (line.contains('"') || line.contains('\'') || line.contains('\\'))
            return refuse(number, "quotes and backslashes are not allowed");

        Args words;
        // Split at spaces, then at tabs, dropping empty pieces, so runs of blanks separate words:
        // "remote  a\t1194" gives ["remote", "a", "1194"].
        for (const QByteArray& word : line.split(' ')) {
            for (const QByteArray& part : word.split('\t')) {
                if (part.isEmpty())
                    continue;
                words.append(part);
            }
        }
        // Counted before comment words are cut, so the start-tag test below also sees a trailing
        // comment.
        const int wordCount = words.size();
        // Like openvpn, a word that starts with # or ; begins a comment.
        for (int i = 0; i < words.size(); ++i) {
            // The first word never starts with # or ;, as such lines were skipped above, so the
            // cut keeps at least one word for takeFirst.
            if (words[i].startsWith('#') || words[i].startsWith(';')) {
                words = words.mid(0, i);
                break;
            }
        }
        QByteArray name = words.takeFirst();
        // "--" alone has size 2, stays as it is and is refused as unknown.
        if (name.size() >= 3 && name.startsWith("--"))
            name.remove(0, 2); // openvpn takes "--up" in a file as "up"

        // Example: "<ca>" gives the tag "ca"; "<>" gives an empty tag, refused as not allowed.
        if (name.startsWith('<') && name.endsWith('>') && name.size() >= 2) {
            const QByteArray tag = name.mid(1, name.size() - 2);
            if (tag.startsWith('/'))
                return refuse(
                    number,
                    QString("the end tag %1 has no start tag").arg(QString::fromLatin1(name)));
            if (!isInlineBlock(tag))
                return refuse(
                    number,
                    QString("the inline block %1 is not allowed").arg(QString::fromLatin1(name)));
            // Not even a comment, which openvpn would pass over.
            if (wordCount > 1)
                return refuse(
                    number,
                    QString("text follows the start tag %1").arg(QString::fromLatin1(name)));
            // blockLine is kept so a missing end tag can be reported at the block's opening line.
            block = tag;
            blockLine = number;
            continue;
        }

        const auto rule = rules().constFind(name);
        if (rule == rules().constEnd()) {
            if (isInlineBlock(name))
                return refuse(
                    number,
                    QString("the option %1 may only come as an inline block").arg(quoted(name)));
            return refuse(number, QString("the option %1 is not allowed").arg(quoted(name)));
        }
        if (!rule->argumentsFit(words)) {
            // For setenv the message names the variable instead of the argument shape.
            if (name == "setenv" && !words.isEmpty())
                return refuse(
                    number, QString("setenv %1 is not allowed").arg(QString::fromLatin1(words[0])));
            return refuse(number, QString("the arguments of the option %1 are not allowed "
                                          "(it takes %2)")
                                      .arg(quoted(name), QString::fromLatin1(rule->shape)));
        }
    }
    // Text that ends inside a block is refused at the line that opened it.
    if (!block.isEmpty())
        return refuse(
            blockLine,
            QString("the inline block <%1> has no end tag").arg(QString::fromLatin1(block)));
    // The default Verdict is what every fully passed profile gets.
    return Verdict();
}
