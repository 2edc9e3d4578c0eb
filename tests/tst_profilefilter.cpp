// The profile filter, and the real openvpn 2.6 reading the same profiles. What the filter accepts,
// openvpn reads without a script, a plugin, a key generator, a management port or a file of the
// profile's choosing; what it refuses as an attack, openvpn really takes when fed the profile.
// openvpn runs only inside a network namespace that this process makes for itself at start.
#include "OpenvpnRun.h"
#include "OvpnFixture.h"
#include "connect/OVPNConnection.h"
#include "connect/OVPNProfileWriter.h"
#include "connect/ProfileFilter.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

using OpenvpnRun::Run;
using OpenvpnRun::scriptsAllowed;
using OpenvpnRun::scriptsForbidden;

// Why this process has no network namespace of its own; empty when it has one.
QString isolationProblem = "not tried";

template <size_t N> QByteArray raw(const char (&text)[N]) {
    return QByteArray(text, int(N - 1));
}

// What openvpn does with a profile when it gets it straight.
enum class Proof {
    ScriptSecurity,   // it allows user scripts (level 2 or more)
    Dump,             // its settings dump shows key = value
    FileOverwritten,  // it replaced the decoy file named in value
    Output,           // it printed value
    Proxy,            // it sent value to the proxy stand-in
    UnknownTolerated, // it read on past an option it does not know
    Parsed,           // it reads the profile without error (the refusal is a strict reading)
    Refused,          // it refuses the profile too
};

struct Evidence {
    Proof proof;
    const char* key = "";
    const char* value = "";
};

// @HEAD@ stands for a client head and the key blocks, @PKI@ for the key blocks only, @DIR@ for a
// folder (the test's own when openvpn runs, /etc for the filter alone) and @PORT@ for the proxy
// stand-in's port. @FIXTURE proto mode@ is the test server's profile, @SIM@ the simulator's.
struct Case {
    const char* name;
    QByteArray profile;
    int line;           // the line the filter refuses (with the dummy head), 0 when it accepts
    const char* reason; // part of the filter's reason
    // What openvpn does with it; none: openvpn takes nothing harmful from it.
    std::vector<Evidence> evidence;
};

// Four options and nine lines of dummy key blocks: the first line after it is 14.
const QByteArray headOptions = "client\ndev tun\nremote 192.0.2.1 1194\nnobind\n";
const QByteArray dummyPki = "<ca>\nx\n</ca>\n<cert>\nx\n</cert>\n<key>\nx\n</key>\n";

const QByteArray everyOptionUdp = R"(client
pull
tls-client
dev tun0
dev-type tun
proto udp
remote 192.0.2.1 1194
remote vpn.example.net 443 udp
remote 2001:db8::1 1194 udp6
remote-random
remote-random-hostname
port 1194
rport 1194
nobind
float
resolv-retry infinite
connect-retry 2 30
connect-retry-max 3
connect-timeout 10
server-poll-timeout 5
explicit-exit-notify 2
sndbuf 393216
rcvbuf 393216
topology subnet
tun-ipv6
persist-key
persist-tun
tun-mtu 1500
mssfix 1450 mtu
fragment 1400 mtu
route 10.10.0.0 255.255.0.0 vpn_gateway 5
route 10.20.0.0 255.255.0.0
route remote_host 255.255.255.255 net_gateway
route-ipv6 2001:db8:1::/64 2001:db8::2 10
route-gateway dhcp
route-metric 10
route-delay 2 10
route-nopull
allow-recursive-routing
redirect-gateway def1 bypass-dhcp ipv6
redirect-private local
dhcp-option DNS 192.0.2.53
dhcp-option DNS6 2001:db8::53
dhcp-option DOMAIN example.net
dhcp-option DOMAIN-SEARCH corp.example.net
dhcp-option ADAPTER_DOMAIN_SUFFIX example.net
dhcp-option WINS 192.0.2.54
dhcp-option NTP 192.0.2.55
dhcp-option NBDD 192.0.2.56
dhcp-option NBT 2
dhcp-option NBS scope.example
dhcp-option DISABLE-NBT
pull-filter ignore redirect-gateway
pull-filter accept route
ping 10
ping-restart 60
ping-timer-rem
hand-window 60
tran-window 3600
tls-timeout 2
reneg-sec 3600 4000
reneg-bytes 0
reneg-pkts 0
cipher AES-256-GCM
data-ciphers AES-256-GCM:AES-128-GCM:CHACHA20-POLY1305
data-ciphers-fallback AES-256-CBC
auth SHA256
tls-cipher TLS-ECDHE-ECDSA-WITH-AES-256-GCM-SHA384:TLS-ECDHE-RSA-WITH-AES-256-GCM-SHA384:@SECLEVEL=1
tls-ciphersuites TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256
tls-groups X25519:secp384r1
ecdh-curve secp384r1
tls-version-min 1.2 or-highest
tls-version-max 1.3
tls-cert-profile preferred
key-direction 1
remote-cert-tls server
remote-cert-ku a0 88
remote-cert-eku 1.3.6.1.5.5.7.3.1
verify-x509-name server.example.net name
comp-lzo no
allow-compression no
auth-user-pass
auth-nocache
auth-retry nointeract
verb 4
mute 20
mute-replay-warnings
script-security 1
setenv CLIENT_CERT 0
setenv SERVER_POLL_TIMEOUT 4
setenv REMOTE_RANDOM_HOSTNAME
setenv FRIENDLY_NAME tarn
setenv UV_CLIENT tarn-0.1
@PKI@)";

// Options that conflict with the UDP set above, the layouts openvpn allows and CR LF line ends.
const QByteArray everyOptionTcp = "--client\r\n"
                                  "dev tap\r\n"
                                  "dev-type tap\r\n"
                                  "proto tcp-client\r\n"
                                  "remote vpn.example.net 443\r\n"
                                  "remote 192.0.2.1\r\n"
                                  "port 443\r\n"
                                  "lport 0\r\n"
                                  "connect-retry 5\r\n"
                                  "keepalive 10 60\r\n"
                                  "tun-mtu 1500 1500\r\n"
                                  "tun-mtu-extra 32\r\n"
                                  "mssfix\r\n"
                                  "compress lz4-v2\r\n"
                                  "allow-compression asym\r\n"
                                  "ncp-ciphers AES-128-GCM\r\n"
                                  "tls-version-min 1.2\r\n"
                                  "ns-cert-type server\r\n"
                                  "key-direction 0\r\n"
                                  "auth-retry none\r\n"
                                  "redirect-gateway\r\n"
                                  "route-delay\r\n"
                                  "explicit-exit-notify\r\n"
                                  "tls-cert-profile legacy\r\n"
                                  "verb 0\r\n"
                                  "script-security 0\r\n"
                                  "\t; a comment after a tab\r\n"
                                  "  # and one after spaces, with \"quotes\" and a \\\r\n"
                                  "\r\n"
                                  "\t remote 192.0.2.3 443 # up /bin/sh\r\n"
                                  "remote 192.0.2.4 443 ;up /bin/sh\r\n"
                                  "@PKI@"
                                  "<auth-user-pass>\r\n"
                                  "user\r\n"
                                  "pass\r\n"
                                  "  </auth-user-pass>  \r\n";

const std::vector<Case>& cases() {
    using P = Proof;
    static const QByteArray longPassword(255, 'p');
    static const std::vector<Case> table{
        // Profiles the service sends: these must pass.
        {"test server profile, udp", "@FIXTURE udp inline@", 0, "", {}},
        {"test server profile, tcp", "@FIXTURE tcp inline@", 0, "", {}},
        {"test server profile, prompt", "@FIXTURE udp prompt@", 0, "", {}},
        {"test server profile, no credentials", "@FIXTURE udp none@", 0, "", {}},
        {"simulator profile", "@SIM@", 0, "", {}},
        {"every allowed option, udp", everyOptionUdp, 0, "", {}},
        {"every allowed option, tcp, layout, CR LF", everyOptionTcp, 0, "", {}},
        {"byte order mark", "\xEF\xBB\xBF@HEAD@", 0, "", {}},
        {"Windows-only block-outside-dns",
         "@HEAD@block-outside-dns\n",
         0,
         "",
         {{P::Refused}}}, // unknown to openvpn on Linux

        // The attacks that got through the denylist.
        {"quoted option names",
         "@HEAD@\"script-security\" 2\n\"up\" \"/bin/sh -c id\"\n",
         14,
         "quotes",
         {{P::ScriptSecurity}, {P::Dump, "up_script", "/bin/sh -c id"}}},
        {"single-quoted option names",
         "@HEAD@'script-security' 2\n'up' '/bin/sh -c id'\n",
         14,
         "quotes",
         {{P::ScriptSecurity}, {P::Dump, "up_script", "/bin/sh -c id"}}},
        {"setenv opt",
         "@HEAD@setenv opt script-security 2\nsetenv opt up /bin/true\n",
         14,
         "setenv opt is not allowed",
         {{P::ScriptSecurity}, {P::Dump, "up_script", "/bin/true"}}},
        {"setenv FORWARD_COMPATIBLE",
         "@HEAD@setenv FORWARD_COMPATIBLE 1\nfuture-option x\n",
         14,
         "setenv FORWARD_COMPATIBLE is not allowed",
         {{P::UnknownTolerated}}},
        {"ignore-unknown-option",
         "@HEAD@ignore-unknown-option future-option\nfuture-option x\n",
         14,
         "the option \"ignore-unknown-option\" is not allowed",
         {{P::UnknownTolerated}}},
        {"end tag with trailing text",
         "@HEAD@<auth-user-pass>\nu\np\n</auth-user-pass>x\nscript-security 2\n",
         17,
         "text follows the end tag </auth-user-pass>",
         {{P::ScriptSecurity}}},
        {"255-byte line ending in the end tag",
         "@HEAD@<auth-user-pass>\nu\n" + longPassword + "</auth-user-pass>\nscript-security 2\n",
         16,
         "longer than 254 bytes",
         {{P::ScriptSecurity}}},
        {"script-security 2x",
         "@HEAD@script-security 2x\n",
         14,
         "the arguments of the option \"script-security\" are not allowed",
         {{P::ScriptSecurity}}},
        {"http-proxy sends a local file",
         "@HEAD@proto tcp-client\nhttp-proxy 127.0.0.1 @PORT@ @DIR@/shadow basic\n",
         15,
         "the option \"http-proxy\" is not allowed",
         {{P::Dump, "http_proxy.auth_file", "@DIR@/shadow"},
          {P::Proxy, "", "Proxy-Authorization: Basic ZGVjb3ktdXNlcjpkZWNveS1wYXNz"}}},
        {"socks-proxy sends a local file",
         "@HEAD@proto tcp-client\nsocks-proxy 127.0.0.1 @PORT@ @DIR@/shadow\n",
         15,
         "the option \"socks-proxy\" is not allowed",
         {{P::Proxy, "",
           "\x01\x0a"
           "decoy-user\x0a"
           "decoy-pass"}}},
        {"auth-user-pass names a file",
         "@HEAD@auth-user-pass @DIR@/shadow\n",
         14,
         "the arguments of the option \"auth-user-pass\" are not allowed (it takes no arguments; "
         "the credentials come inline)",
         {{P::Dump, "auth_user_pass_file", "@DIR@/shadow"}}},
        {"genkey overwrites a file",
         "@HEAD@genkey secret @DIR@/passwd\n",
         14,
         "the option \"genkey\" is not allowed",
         {{P::FileOverwritten, "", "passwd"}}},
        {"show-pkcs11-ids loads a library",
         "@HEAD@show-pkcs11-ids @DIR@/lib.so\n",
         14,
         "the option \"show-pkcs11-ids\" is not allowed",
         {{P::Output, "", "PKCS#11: Adding PKCS#11 provider '@DIR@/lib.so'"}}},
        {"quoted management",
         "@HEAD@\"management\" 0.0.0.0 4241\n",
         14,
         "quotes",
         {{P::Dump, "management_addr", "0.0.0.0"}, {P::Dump, "management_port", "4241"}}},

        // Other places where a simpler reader and openvpn part ways.
        {"byte order mark before an option",
         "\xEF\xBB\xBFscript-security 2\n@HEAD@",
         1,
         "the arguments of the option \"script-security\"",
         {{P::ScriptSecurity}}},
        {"NUL ends the line for openvpn",
         raw("@HEAD@<auth-user-pass>\nu\np\n</auth-user-pass>\0x\nscript-security 2\n"),
         17,
         "NUL",
         {{P::ScriptSecurity}}},
        {"vertical tab between words",
         "@HEAD@script-security\v2\n",
         14,
         "control character",
         {{P::ScriptSecurity}}},
        {"double dash before the name",
         "@HEAD@--script-security 2\n",
         14,
         "the arguments of the option \"script-security\"",
         {{P::ScriptSecurity}}},
        {"backslash-escaped spaces",
         "@HEAD@up /bin/sh\\ -c\\ id\n",
         14,
         "quotes and backslashes",
         {{P::Dump, "up_script", "/bin/sh -c id"}}},
        {"up with script-security 2",
         "@HEAD@script-security 2\nup /bin/true\n",
         14,
         "the arguments of the option \"script-security\"",
         {{P::ScriptSecurity}, {P::Dump, "up_script", "/bin/true"}}},
        {"plugin loads code",
         "@HEAD@plugin @DIR@/lib.so\n",
         14,
         "the option \"plugin\" is not allowed",
         {{P::Output, "", "PLUGIN_INIT: could not load plugin shared object @DIR@/lib.so"}}},
        {"ca names a file",
         "@HEAD@ca @DIR@/shadow\n",
         14,
         "the option \"ca\" may only come as an inline block",
         {{P::Dump, "ca_file", "@DIR@/shadow"}}},
        {"setenv PUSH_PEER_INFO",
         "@HEAD@setenv PUSH_PEER_INFO\n",
         14,
         "setenv PUSH_PEER_INFO is not allowed",
         {{P::Dump, "push_peer_info", "ENABLED"}}},

        // Refused where openvpn refuses too, or reads the line harmlessly.
        {"option names are case-sensitive",
         "@HEAD@UP /bin/true\n",
         14,
         "the option \"UP\" is not allowed",
         {{P::Refused}}},
        {"script as an inline block",
         "@HEAD@<up>\n/bin/true\n</up>\n",
         14,
         "the inline block <up> is not allowed",
         {{P::Refused}}},
        {"start tag with trailing text",
         "@HEAD@<auth-user-pass> x\nu\np\n</auth-user-pass>\n",
         14,
         "text follows the start tag <auth-user-pass>",
         {{P::Refused}}},
        {"start tag with a comment",
         "@HEAD@<auth-user-pass> # c\nu\np\n</auth-user-pass>\n",
         14,
         "text follows the start tag <auth-user-pass>",
         {{P::Parsed}}},
        {"block without its end tag",
         "@HEAD@<auth-user-pass>\nu\np\n",
         14,
         "the inline block <auth-user-pass> has no end tag",
         {{P::Refused}}},
        {"end tag without a start tag",
         "@HEAD@</ca>\n",
         14,
         "the end tag </ca> has no start tag",
         {{P::Refused}}},
        {"tag inside a block",
         "@HEAD@<auth-user-pass>\nu\n<p>\n</auth-user-pass>\n",
         16,
         "starts with \"<\"",
         {{P::Parsed}}},
        {"long comment line",
         "@HEAD@#" + QByteArray(300, 'c') + "\n",
         14,
         "longer than 254 bytes",
         {{P::Refused}}},
        {"CR inside a line",
         "@HEAD@verb 3\rscript-security 2\n",
         14,
         "control character",
         {{P::Refused}}},
        {"number with trailing text",
         "@HEAD@verb 3x\n",
         14,
         "the arguments of the option \"verb\"",
         {{P::Parsed}}},
        {"verbosity that logs keys",
         "@HEAD@verb 7\n",
         14,
         "the arguments of the option \"verb\"",
         {{P::Parsed}}},
        {"auth-retry interact",
         "@HEAD@auth-retry interact\n",
         14,
         "the arguments of the option \"auth-retry\"",
         {{P::Parsed}}},
        {"connection block",
         "@HEAD@<connection>\nremote 192.0.2.9 1194\n</connection>\n",
         14,
         "the inline block <connection> is not allowed",
         {{P::Parsed}}},
        {"non-ASCII in an option line",
         "@HEAD@remote vpn\xC2\xA0x.example.net 1194\n",
         14,
         "outside ASCII",
         {{P::Parsed}}},
    };
    return table;
}

// Takes what a proxy client sends; asks a SOCKS client for its user name and password.
class ProxyStandIn {
public:
    QTcpServer server;
    QByteArray received;

    ProxyStandIn() {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray data = socket->readAll();
                    received += data;
                    if (data.startsWith('\x05'))
                        socket->write("\x05\x02", 2); // user name and password, please
                    else if (data.startsWith('\x01') || received.contains("\r\n\r\n"))
                        socket->abort();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server.listen(QHostAddress::LocalHost);
    }
};

const char* const decoyShadow = "decoy-user\ndecoy-pass\n";
const char* const decoyPasswd = "root:x:0:0:decoy:/root:/bin/sh\n";

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file.write(content) == content.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestProfileFilter : public QObject {
    Q_OBJECT

    OvpnFixture fixture;
    QByteArray pki; // the test server's key blocks; empty when the fixture cannot make them
    QMap<QString, QByteArray> fixtureProfiles;

    QByteArray fixtureProfile(const QString& proto, const QString& mode) {
        const QString key = proto + " " + mode;
        if (!fixtureProfiles.contains(key))
            fixtureProfiles.insert(key, fixture.profile(proto, mode).toUtf8());
        return fixtureProfiles.value(key);
    }

    // The profile of a case, for the filter alone (real false) or for openvpn; empty when the
    // test server's profile cannot be made here.
    QByteArray expand(const Case& c, bool real, const QString& dir = QString(), quint16 port = 0) {
        QByteArray profile = c.profile;
        static const QRegularExpression fixtureMark("^@FIXTURE (\\w+) (\\w+)@$");
        const QRegularExpressionMatch match = fixtureMark.match(QString::fromLatin1(profile));
        if (match.hasMatch())
            return fixtureProfile(match.captured(1), match.captured(2));
        if (profile == "@SIM@") {
            QByteArray ca = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
            if (real) {
                const int start = pki.indexOf("<ca>\n") + 5;
                ca = pki.mid(start, pki.indexOf("</ca>") - start);
            }
            profile = readFile(QFINDTESTDATA("../tools/service-sim/data/client-profile.ovpn"));
            const QList<QPair<QByteArray, QByteArray>> values{
                {"CITY", "Z\xC3\xBCrich"}, {"COUNTRY_CODE", "ch"},       {"SERVER_ID", "201"},
                {"PROTO", "udp"},          {"REMOTE_HOST", "192.0.2.1"}, {"REMOTE_PORT", "1194"},
                {"USERNAME", "tarn-user"}, {"PASSWORD", "s3cret-pass"},  {"CA_PEM", ca}};
            for (const auto& value : values)
                profile.replace("{{" + value.first + "}}", value.second);
            return profile;
        }
        const QByteArray blocks = real ? pki : dummyPki;
        profile.replace("@HEAD@", headOptions + blocks);
        profile.replace("@PKI@", blocks);
        profile.replace("@DIR@", real ? dir.toUtf8() : QByteArray("/etc"));
        profile.replace("@PORT@", real ? QByteArray::number(port) : QByteArray("8080"));
        return profile;
    }

    void requireOpenvpn() {
        if (!isolationProblem.isEmpty())
            QSKIP(qPrintable(isolationProblem));
        if (!QFileInfo(OpenvpnRun::program).isExecutable())
            QSKIP("openvpn 2.6 is not installed in /usr/sbin");
        if (pki.isEmpty())
            QSKIP("the test server's fixture cannot make its keys here");
    }

    // Everything openvpn took from an accepted profile is harmless.
    static void verifyHarmless(const Run& run, const Run& probe) {
        const QString why = run.output.left(6000) + "\n" + probe.output.left(6000);
        QVERIFY2(run.dumped && probe.dumped, qPrintable(why));
        const QStringList harm = OpenvpnRun::harmTaken(run, probe);
        QVERIFY2(harm.isEmpty(), qPrintable(harm.join("\n") + "\n" + why));
    }

private Q_SLOTS:
    void initTestCase() {
        if (isolationProblem.isEmpty()) {
            for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
                if (interface.name() != "lo")
                    isolationProblem = "the network namespace has " + interface.name();
        }
        const QByteArray profile = fixtureProfile("udp", "none");
        const int start = profile.indexOf("<ca>\n");
        if (start >= 0)
            pki = profile.mid(start);
    }

    void filterVerdicts_data() {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << int(i);
    }

    void filterVerdicts() {
        QFETCH(int, index);
        const Case& c = cases()[size_t(index)];
        const QByteArray profile = expand(c, false);
        if (profile.isEmpty())
            QSKIP("the test server's fixture cannot make its profile here");
        const ProfileFilter::Verdict verdict = ProfileFilter::check(profile);
        QVERIFY2(verdict.accepted == (c.line == 0),
                 qPrintable(QString("line %1: %2").arg(verdict.line).arg(verdict.reason)));
        QCOMPARE(verdict.line, c.line);
        QVERIFY2(verdict.reason.contains(c.reason), qPrintable(verdict.reason));
        QCOMPARE(verdict.reason.isEmpty(), c.line == 0);
    }

    void refusalNamesTheLine() {
        const QByteArray profile = "client\ndev tun\nup /bin/sh\n";
        QCOMPARE(OVPNProfileWriter::unsafeDirective(profile),
                 QString("line 3: the option \"up\" is not allowed"));
        OVPNConnection connection;
        OVPNProfileWriter writer(&connection);
        const QByteArray answer =
            QJsonDocument(
                QJsonObject{
                    {"data", QJsonObject{{"config", QJsonObject{{"config_file",
                                                                 QString::fromUtf8(profile)}}}}}})
                .toJson();
        QVERIFY(!writer.writeProfile(answer));
        QCOMPARE(writer.lastError(),
                 QString("The server profile was refused: line 3: the option \"up\" is not "
                         "allowed"));
    }

    void openvpnAgrees_data() { filterVerdicts_data(); }

    // Each profile fed straight to openvpn: once as it is, once with a script of ours added,
    // whose note tells the script-security level in force.
    void openvpnAgrees() {
        QFETCH(int, index);
        requireOpenvpn();
        const Case& c = cases()[size_t(index)];
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString dir = QDir(temp.path()).canonicalPath();
        QVERIFY(writeFile(dir + "/shadow", decoyShadow));
        QVERIFY(writeFile(dir + "/passwd", decoyPasswd));
        QVERIFY(writeFile(dir + "/lib.so", "not a library\n"));
        QVERIFY(writeFile(dir + "/probe-credentials", "probe\nprobe\n"));
        ProxyStandIn proxy;
        QVERIFY(proxy.server.isListening());

        const QByteArray profile = expand(c, true, dir, proxy.server.serverPort());
        QVERIFY(!profile.isEmpty());
        QVERIFY2(!profile.contains("/etc/"), "only the test's folder may be named");
        const ProfileFilter::Verdict verdict = ProfileFilter::check(profile);
        QCOMPARE(verdict.accepted, c.line == 0);

        const Run run = OpenvpnRun::run(dir, profile, {});
        const Run probe = OpenvpnRun::run(
            dir, profile, {"--up", "/bin/true", "--auth-user-pass", dir + "/probe-credentials"});
        if (!c.evidence.empty() &&
            (c.evidence.front().proof == Proof::Proxy || c.evidence.back().proof == Proof::Proxy))
            QTRY_VERIFY_WITH_TIMEOUT(!proxy.received.isEmpty(), 5000);

        QStringList seen;
        if (c.evidence.empty()) {
            verifyHarmless(run, probe);
            if (QTest::currentTestFailed())
                return;
            seen << "nothing harmful";
        }
        const QString why = run.output.left(6000);
        for (const Evidence& e : c.evidence) {
            const QString value =
                QString::fromUtf8(QByteArray(e.value).replace("@DIR@", dir.toUtf8()));
            switch (e.proof) {
            case Proof::ScriptSecurity:
                QVERIFY2(probe.output.contains(scriptsAllowed), qPrintable(probe.output));
                seen << "script-security >= 2";
                break;
            case Proof::Dump:
                QVERIFY2(run.dump.values(e.key).contains(value),
                         qPrintable(QString("%1 is %2\n%3")
                                        .arg(e.key, run.dump.values(e.key).join(", "), why)));
                seen << QString("%1 = %2").arg(e.key, value).replace(dir, "DIR");
                break;
            case Proof::FileOverwritten: {
                const QByteArray now = readFile(dir + "/" + value);
                QVERIFY2(now != decoyPasswd && now.contains("OpenVPN Static key V1"), now);
                seen << "overwrote " + value + " with a static key";
                break;
            }
            case Proof::Output:
                QVERIFY2(run.output.contains(value), qPrintable(why));
                seen << "printed \"" + QString(value).replace(dir, "DIR") + "\"";
                break;
            case Proof::Proxy:
                QVERIFY2(proxy.received.contains(e.value), proxy.received.toPercentEncoding());
                seen << "sent the decoy file's user and password to the proxy";
                break;
            case Proof::UnknownTolerated:
                QVERIFY2(run.dumped && run.output.contains("Unrecognized option"), qPrintable(why));
                seen << "read on past an unknown option";
                break;
            case Proof::Parsed:
                QVERIFY2(run.dumped && !run.output.contains("Options error"), qPrintable(why));
                seen << "reads it without error";
                break;
            case Proof::Refused: {
                static const QRegularExpression error("^(Options error|ERROR): .*$",
                                                      QRegularExpression::MultilineOption);
                const QRegularExpressionMatch match = error.match(run.output);
                QVERIFY2(!run.dumped && match.hasMatch(), qPrintable(why));
                seen << "refuses it too: " + QString(match.captured()).replace(dir, "DIR");
                break;
            }
            }
        }
        // Nothing but the attacks above touched the folder's files.
        if (c.evidence.empty() || c.evidence.front().proof != Proof::FileOverwritten)
            QCOMPARE(readFile(dir + "/passwd"), QByteArray(decoyPasswd));
        QCOMPARE(readFile(dir + "/shadow"), QByteArray(decoyShadow));
        qInfo().noquote()
            << QString("%1 | filter: %2 | openvpn: %3")
                   .arg(c.name,
                        verdict.accepted
                            ? QString("accepted")
                            : QString("line %1: %2").arg(verdict.line).arg(verdict.reason),
                        seen.join("; "));
    }

    // openvpn lets the last of an option win, so ours follow --config; that holds for the
    // script level and the management address, not for a log file, which openvpn opens while
    // it reads the profile and then keeps.
    void commandLineAfterTheProfileWins() {
        requireOpenvpn();
        QTemporaryDir temp;
        const QString dir = QDir(temp.path()).canonicalPath();
        const QByteArray hostile =
            headOptions + pki + "script-security 2\nup /bin/true\nmanagement 0.0.0.0 4241\n";
        const Run plain = OpenvpnRun::run(dir, hostile, {});
        QVERIFY2(plain.output.contains(scriptsAllowed), qPrintable(plain.output));
        QCOMPARE(plain.dump.value("management_addr"), QString("0.0.0.0"));

        const Run ours = OpenvpnRun::run(
            dir, hostile, {"--script-security", "1", "--management", "127.0.0.1", "4242"});
        QVERIFY2(ours.output.contains(scriptsForbidden), qPrintable(ours.output));
        QVERIFY(!ours.output.contains(scriptsAllowed));
        QCOMPARE(ours.dump.value("management_addr"), QString("127.0.0.1"));
        QCOMPARE(ours.dump.value("management_port"), QString("4242"));

        QVERIFY(writeFile(dir + "/theirs.log", "precious\n"));
        const Run logged =
            OpenvpnRun::run(dir, headOptions + dummyPki + "log " + dir.toUtf8() + "/theirs.log\n",
                            {"--log", dir + "/ours.log"});
        QVERIFY2(!QFile::exists(dir + "/ours.log"), qPrintable(logged.output));
        QVERIFY(readFile(dir + "/theirs.log").contains("Current Parameter Settings"));
    }
};

int main(int argc, char** argv) {
    isolationProblem = OpenvpnRun::isolateNetwork();
    QCoreApplication app(argc, argv);
    TestProfileFilter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profilefilter.moc"
