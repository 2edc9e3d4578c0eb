// A profile from the service, as ProfileFilter::check reads it before openvpn (run as root) may.
// Besides the verdict's own shape, an accepted profile is read again here in the plainest way,
// to catch an option that steers openvpn outside the client's business slipping through.
#include "FuzzSupport.h"
#include "connect/ProfileFilter.h"

#include <QList>
#include <QSet>

namespace {

// Options that run programs, load code, read or write files of the profile's choosing, open a
// control port, change how the rest is read, or send traffic somewhere else.
const QSet<QByteArray>& dangerous() {
    // Any of these names found as an option outside an inline block breaks the check; "ca", "cert"
    // and the like pass only as block heads such as "<ca>".
    static const QSet<QByteArray> names{
        "up", "down", "route-up", "route-pre-down", "ipchange", "tls-verify",
        "auth-user-pass-verify", "client-connect", "client-disconnect", "learn-address", "plugin",
        "management", "management-client", "management-hold", "management-query-passwords",
        "config", "log", "log-append", "status", "writepid", "cd", "chroot", "daemon", "syslog",
        "http-proxy", "socks-proxy", "genkey", "iproute", "dev-node", "tmp-dir", "askpass",
        "ignore-unknown-option", "setenv-safe", "show-pkcs11-ids", "pkcs11-providers", "engine",
        "providers", "crl-verify", "capath", "pkcs12", "dh", "secret", "replay-persist",
        "tls-export-cert", "user", "group",
        // These take a file unless they come as an inline block.
        "ca", "cert", "key", "extra-certs", "tls-auth", "tls-crypt", "tls-crypt-v2"};
    return names;
}

// The only tags that may open an inline block. auth-user-pass is here so that an inline
// credentials block passes, while the option itself is limited below.
const QSet<QByteArray>& inlineBlocks() {
    static const QSet<QByteArray> names{"ca",       "cert",      "key",          "extra-certs",
                                        "tls-auth", "tls-crypt", "tls-crypt-v2", "auth-user-pass"};
    return names;
}

// Allows space, tab and 0x21–0x7e; any other byte fails, whether char is signed or not, and so
// does '\r', which is why it is chopped before this check.
bool isPrintableLine(const QByteArray& line) {
    for (const char c : line)
        if (c != ' ' && c != '\t' && (c < 0x21 || c > 0x7e))
            return false;
    return true;
}

void checkAccepted(const QByteArray& profile) {
    // A final empty piece is dropped so that "a\n" counts as one line; an empty profile stays as
    // one empty line.
    QList<QByteArray> lines = profile.split('\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QByteArray block;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        const QString where = QString("line %1: %2").arg(i + 1).arg(QString::fromLatin1(line));
        // The length is checked before the '\r' is chopped, so a CRLF line counts its '\r'.
        FUZZ_CHECK(line.size() <= ProfileFilter::maxLineLength, where);
        FUZZ_CHECK(!line.contains('\0'), where);
        if (line.endsWith('\r'))
            line.chop(1);
        // A UTF-8 byte order mark is stripped only from the first line.
        if (i == 0 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        const QByteArray trimmed = line.trimmed();
        // Inside a block only printability is checked; the block closes on a line whose trimmed
        // text starts with its end tag, e.g. "</ca>".
        if (!block.isEmpty()) {
            FUZZ_CHECK(isPrintableLine(line), where);
            if (trimmed.startsWith("</" + block + ">"))
                block.clear();
            continue;
        }
        // Blank and comment lines are skipped before the printability check, so a comment may hold
        // any bytes.
        if (trimmed.isEmpty() || trimmed.startsWith('#') || trimmed.startsWith(';'))
            continue;
        FUZZ_CHECK(isPrintableLine(line), where);
        // With no quotes or backslashes, splitting on whitespace gives the words this check reads.
        FUZZ_CHECK(!line.contains('"') && !line.contains('\'') && !line.contains('\\'), where);
        // simplified() collapses runs of whitespace: "  remote  host 1194" gives the words remote,
        // host and 1194.
        QList<QByteArray> words = trimmed.simplified().split(' ');
        QByteArray name = words.takeFirst();
        // "--up" is checked the same as "up".
        if (name.startsWith("--"))
            name.remove(0, 2);
        // "<ca>" opens block "ca"; "<>" is only two bytes long, so it is checked as an option
        // named "<>".
        if (name.startsWith('<') && name.endsWith('>') && name.size() > 2) {
            block = name.mid(1, name.size() - 2);
            FUZZ_CHECK(inlineBlocks().contains(block), where);
            continue;
        }
        FUZZ_CHECK(!dangerous().contains(name), where);
        const QByteArray first = words.value(0);
        // A missing argument reads as empty, so a bare script-security fails.
        if (name == "script-security")
            FUZZ_CHECK(first == "0" || first == "1", where);
        if (name == "setenv")
            FUZZ_CHECK(first != "opt" && first != "FORWARD_COMPATIBLE" && first != "PUSH_PEER_INFO",
                       where);
        // auth-user-pass passes only with nothing after it or with a comment after it, never with
        // a file argument.
        if (name == "auth-user-pass")
            FUZZ_CHECK(words.isEmpty() || words.first().startsWith('#') ||
                           words.first().startsWith(';'),
                       where);
        // A non-numeric level reads as 0 through toInt and passes.
        if (name == "verb")
            FUZZ_CHECK(first.toInt() <= 6, where);
    }
    // A profile that ends inside a block breaks the check.
    FUZZ_CHECK(block.isEmpty(), "an inline block is left open");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray profile = FuzzSupport::bytes(data, size);
    const ProfileFilter::Verdict verdict = ProfileFilter::check(profile);
    const QString what = QString("accepted %1, line %2: %3")
                             .arg(verdict.accepted)
                             .arg(verdict.line)
                             .arg(verdict.reason);
    if (verdict.accepted) {
        // An accepted verdict must carry no line and no reason.
        FUZZ_CHECK(verdict.line == 0 && verdict.reason.isEmpty(), what);
        checkAccepted(profile);
    } else {
        // A rejection names a line that exists: "a\nb" has two lines, so the line must be 1 or 2.
        FUZZ_CHECK(verdict.line >= 1 && verdict.line <= profile.count('\n') + 1, what);
        FUZZ_CHECK(!verdict.reason.isEmpty(), what);
    }
    // A missing final line end changes nothing.
    if (!profile.endsWith('\n')) {
        // Only acceptance and line number are compared; the reason may differ.
        const ProfileFilter::Verdict ended = ProfileFilter::check(profile + '\n');
        FUZZ_CHECK(ended.accepted == verdict.accepted && ended.line == verdict.line,
                   what + " / with a line end: " + ended.reason);
    }
    return 0;
}
