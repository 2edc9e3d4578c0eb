/*
 * Tests the Linux check for a usable default route in two ways. The parsing cases feed hand-built
 * text in the layout of the kernel's IPv4 and IPv6 route tables to the two parsers and compare the
 * interface lists they return. The namespace cases make a throwaway network namespace for each
 * data row and change its links and routes step by step with ip. After each step they rerun this
 * same binary inside the namespace with --probe, which main() answers with online or offline from
 * Platform::hasInternetRoute(). initTestCase() only decides whether the namespace cases can run;
 * the parsing cases never skip.
 */
#include "platform/Connectivity.h"
#include "platform/linux/RouteTable.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
// Lines as the kernel writes them; fields are tab-separated with trailing padding.
const QByteArray ipv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU"
    "\tWindow\tIRTT                                   \n";

// Builds one IPv4 table line with a fixed gateway, metric 100 and zero reference and use counts,
// so rows vary only in interface, destination, flags and mask; the trailing spaces copy the
// kernel's padding.
QByteArray ipv4Line(const char* iface, const char* destination, const char* flags,
                    const char* mask) {
    return QByteArray(iface) + '\t' + destination + "\t010200C0\t" + flags + "\t0\t0\t100\t" +
           mask + "\t0\t0\t0                                     \n";
}

// Builds one IPv6 table line: destination, prefix length, a zero source with prefix 00, a fixed
// next hop, then metric, reference and use counts, flags and the device name.
QByteArray ipv6Line(const char* destination, const char* prefix, const char* flags,
                    const char* device) {
    return QByteArray(destination) + ' ' + prefix +
           " 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 "
           "00000001 00000000 " +
           flags + "       " + device + '\n';
}

// The all-zero destination that the rows combine with prefix 00 to form default routes.
const char* anyV6 = "00000000000000000000000000000000";

// A network namespace that lives exactly as long as a helper process reading its standard
// input: when this object goes, or the test process dies in any way, the input closes, the helper
// ends and the kernel drops the namespace with everything created inside it.
class ScratchNamespace {
public:
    // sh prints ready and then execs cat, keeping the same process id, so the pid read below
    // belongs to the process that holds the namespace while its input stays open. A start or read
    // timeout, or any other first output, leaves m_path empty with stderr as the error.
    ScratchNamespace() {
        m_holder.setProgram("unshare");
        m_holder.setArguments({"--net", "sh", "-c", "echo ready; exec cat"});
        m_holder.start();
        if (!m_holder.waitForStarted(5000) || !m_holder.waitForReadyRead(5000) ||
            m_holder.readAllStandardOutput() != "ready\n") {
            m_error = QString::fromLocal8Bit(m_holder.readAllStandardError());
            return;
        }
        // nsenter joins the helper's namespace through this /proc path.
        m_path = QString("/proc/%1/ns/net").arg(m_holder.processId());
        // Nothing may be changed unless the namespace really is another one than ours.
        const QString own = QFileInfo("/proc/self/ns/net").symLinkTarget();
        // The links read as namespace type and inode, so equal targets mean the same namespace; an
        // unreadable own link also leaves the object not ready.
        if (QFileInfo(m_path).symLinkTarget() == own || own.isEmpty()) {
            m_error = "the helper did not get a network namespace of its own";
            m_path.clear();
        }
    }

    // Closing standard input ends cat and with it the namespace; a helper still alive after 5 s is
    // killed.
    ~ScratchNamespace() {
        m_holder.closeWriteChannel();
        if (!m_holder.waitForFinished(5000)) {
            m_holder.kill();
            m_holder.waitForFinished(5000);
        }
    }

    bool isReady() const { return !m_path.isEmpty(); }
    QString error() const { return m_error; }

    // Runs a program inside the namespace; returns its standard output, or an error text.
    bool run(const QStringList& command, QByteArray* output = nullptr) {
        QProcess process;
        process.start("nsenter", QStringList{"--net=" + m_path} + command);
        // Success needs all three: finished within 10 s, not crashed, exit code 0; on a timeout
        // the QProcess destructor ends the program.
        const bool done = process.waitForFinished(10000) &&
                          process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (output)
            *output = done ? process.readAllStandardOutput() : process.readAllStandardError();
        return done;
    }

    // Reruns this test binary inside the namespace, where main() sees --probe and prints only the
    // answer; a failure returns text starting with probe failed, which never equals online or
    // offline.
    QString probe() {
        QByteArray output;
        if (!run({QCoreApplication::applicationFilePath(), "--probe"}, &output))
            return "probe failed: " + QString::fromLocal8Bit(output);
        return QString::fromLatin1(output).trimmed();
    }

private:
    // The helper whose life is the namespace's life; m_path stays empty whenever the namespace
    // cannot be used.
    QProcess m_holder;
    QString m_path;
    QString m_error;
};
} // namespace

class TestConnectivity : public QObject {
    Q_OBJECT

    QString m_skipReason;

private Q_SLOTS:
    // Checks once for root, the three tools and veth support, the last by making a pair in a
    // scratch namespace that is gone when this function returns. A failure only records
    // m_skipReason, which only probeInNamespace() reads.
    void initTestCase() {
        if (::geteuid() != 0) {
            m_skipReason = "creating network namespaces needs root";
            return;
        }
        // The sbin directories are searched as well because they may be missing from PATH even
        // when the tools are installed.
        for (const char* tool : {"ip", "unshare", "nsenter"}) {
            if (QStandardPaths::findExecutable(tool).isEmpty() &&
                QStandardPaths::findExecutable(tool, {"/usr/sbin", "/sbin"}).isEmpty()) {
                m_skipReason = QString("%1 is not installed").arg(tool);
                return;
            }
        }
        ScratchNamespace scratch;
        if (!scratch.isReady()) {
            m_skipReason = "network namespaces are not available: " + scratch.error();
            return;
        }
        QByteArray output;
        if (!scratch.run({"ip", "link", "add", "v0", "type", "veth", "peer", "name", "v1"},
                         &output))
            m_skipReason = "veth interfaces are not available: " + QString::fromLocal8Bit(output);
    }

    void ipv4Parsing_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("header only") << ipv4Header << QStringList();
        QTest::newRow("empty text") << QByteArray() << QStringList();
        QTest::newRow("default route through an interface")
            << ipv4Header + ipv4Line("v0", "000200C0", "0001", "00FFFFFF") +
                   ipv4Line("v0", "00000000", "0003", "00000000")
            << QStringList{"v0"};
        // A zero destination with a non-zero mask is not a default route.
        QTest::newRow("half of the address space is not a default route")
            << ipv4Header + ipv4Line("v0", "00000000", "0003", "00000080") << QStringList();
        QTest::newRow("unreachable and prohibit routes reject traffic")
            << ipv4Header + ipv4Line("*", "00000000", "0201", "00000000") << QStringList();
        QTest::newRow("blackhole route has no device")
            << ipv4Header + ipv4Line("*", "00000000", "0001", "00000000") << QStringList();
        QTest::newRow("route not marked up")
            << ipv4Header + ipv4Line("eth0", "00000000", "0002", "00000000") << QStringList();
        QTest::newRow("default route through loopback")
            << ipv4Header + ipv4Line("lo", "00000000", "0001", "00000000") << QStringList();
        // Duplicates are dropped and the first appearance decides the order, so wlan0 comes before
        // eth0.
        QTest::newRow("several default routes, each interface once")
            << ipv4Header + ipv4Line("wlan0", "00000000", "0003", "00000000") +
                   ipv4Line("eth0", "00000000", "0003", "00000000") +
                   ipv4Line("wlan0", "00000000", "0003", "00000000")
            << QStringList{"wlan0", "eth0"};
        // Only eth1 survives: the first line has four fields, the second a non-hex destination,
        // and the third still counts although chopped(1) removed its newline.
        QTest::newRow("truncated and garbled lines are ignored")
            << ipv4Header + "eth0\t00000000\t010200C0\t0003\n" +
                   "eth0\tzz000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n" +
                   ipv4Line("eth1", "00000000", "0003", "00000000").chopped(1)
            << QStringList{"eth1"};
    }

    void ipv4Parsing() {
        QFETCH(QByteArray, table);
        QFETCH(QStringList, expected);
        QCOMPARE(Platform::ipv4DefaultRouteInterfaces(table), expected);
    }

    void ipv6Parsing_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QStringList>("expected");

        // Two non-default routes, one on v0 and one on lo.
        const QByteArray ordinary =
            ipv6Line("fd000000000000000000000000000000", "40", "00000001", "v0") +
            ipv6Line("00000000000000000000000000000001", "80", "80200001", "lo");
        // Every fresh namespace holds this one through loopback.
        const QByteArray loopbackUnreachable = ipv6Line(anyV6, "00", "00200200", "lo");

        // The lo line with zero destination and prefix must not count, so the result stays empty.
        QTest::newRow("no default route") << ordinary + loopbackUnreachable << QStringList();
        QTest::newRow("default route through a gateway")
            << ordinary + ipv6Line(anyV6, "00", "00000003", "v0") + loopbackUnreachable
            << QStringList{"v0"};
        // No gateway flag is needed: an up default route on a point-to-point device counts.
        QTest::newRow("default route on a point-to-point link")
            << ipv6Line(anyV6, "00", "00000001", "ppp0") << QStringList{"ppp0"};
        QTest::newRow("half of the address space is not a default route")
            << ipv6Line(anyV6, "01", "00000001", "v0") << QStringList();
        QTest::newRow("zero prefix with another destination is not a default route")
            << ipv6Line("20010db8000000000000000000000000", "00", "00000001", "v0")
            << QStringList();
        QTest::newRow("rejecting route on a real interface")
            << ipv6Line(anyV6, "00", "00000201", "v0") << QStringList();
        QTest::newRow("route not marked up")
            << ipv6Line(anyV6, "00", "00000002", "v0") << QStringList();
        // The first line is too short and the second has non-hex flags; only the well-formed eth0
        // line counts.
        QTest::newRow("garbled lines are ignored")
            << QByteArray("0000 00 v0\n") + anyV6 + " 00 zz\n" +
                   ipv6Line(anyV6, "00", "00000003", "eth0")
            << QStringList{"eth0"};
    }

    void ipv6Parsing() {
        QFETCH(QByteArray, table);
        QFETCH(QStringList, expected);
        QCOMPARE(Platform::ipv6DefaultRouteInterfaces(table), expected);
    }

    // Each row starts from a fresh namespace; every step is a command run inside it and the
    // answer the probe must give afterwards, within one 2500 ms poll of the online flag.
    void probeInNamespace_data() {
        QTest::addColumn<QStringList>("steps");

        // Shared opening steps: a veth pair with both ends up, so v0 has carrier but no address or
        // route yet.
        const QStringList veth = {"offline: ip link add v0 type veth peer name v1",
                                  "offline: ip link set v0 up", "offline: ip link set v1 up"};

        // Trace: v0 up with carrier stays offline until the default route is added; v1 down takes
        // the carrier while the route stays, so offline, and v1 up gives online again.
        QTest::newRow("IPv4 default route follows its interface") << QStringList{
            "offline: ip link set lo up",
            "offline: ip link add v0 type veth peer name v1",
            "offline: ip addr add 192.0.2.2/24 dev v0",
            "offline: ip link set v0 up",
            "offline: ip link set v1 up",
            "online: ip route add default via 192.0.2.1",
            // The peer going down takes the carrier away while the route stays.
            "offline: ip link set v1 down",
            "online: ip link set v1 up",
            // Taking the interface itself down removes the route for good.
            "offline: ip link set v0 down",
            "offline: ip link set v0 up",
            "online: ip route add default via 192.0.2.1",
            "offline: ip route del default",
        };
        QTest::newRow("IPv6-only default route")
            << veth + QStringList{"offline: ip -6 addr add fd00::2/64 dev v0 nodad",
                                  "online: ip -6 route add default via fd00::1 dev v0",
                                  "offline: ip link set v1 down", "online: ip link set v1 up",
                                  "offline: ip -6 route del default"};
        // Trace: the default via v2 stays offline while its peer v3 is down, a second one via v0
        // gives online, v3 up keeps it, v1 down leaves only v2 usable, and v3 down leaves none.
        QTest::newRow("one usable default route is enough")
            << veth + QStringList{"offline: ip link add v2 type veth peer name v3",
                                  "offline: ip link set v2 up",
                                  "offline: ip route add default dev v2 metric 10",
                                  "online: ip route add default dev v0 metric 20",
                                  "online: ip link set v3 up",
                                  "online: ip link set v1 down",
                                  "offline: ip link set v3 down"};
        // Each default here either goes through loopback or rejects traffic, so every step must
        // read offline.
        QTest::newRow("routes that lead nowhere")
            << QStringList{"offline: ip link set lo up",
                           "offline: ip route add default dev lo",
                           "offline: ip route add unreachable default metric 10",
                           "offline: ip route add blackhole default metric 20",
                           "offline: ip route add prohibit default metric 30",
                           "offline: ip -6 route add unreachable default metric 10",
                           "offline: ip -6 route add blackhole default metric 20"};
    }

    void probeInNamespace() {
        if (!m_skipReason.isEmpty())
            QSKIP(qPrintable(m_skipReason));
        QFETCH(QStringList, steps);

        ScratchNamespace ns;
        QVERIFY2(ns.isReady(), qPrintable(ns.error()));
        // A fresh namespace has no default route and must read offline before any step.
        QCOMPARE(ns.probe(), QString("offline"));

        for (const QString& step : steps) {
            // Text before the first ": " is the expected answer, everything after it the command.
            const QString expected = step.section(": ", 0, 0);
            const QString command = step.section(": ", 1);
            QByteArray output;
            // Split on single spaces, so commands cannot carry quoted arguments or double spaces.
            QVERIFY2(ns.run(command.split(' '), &output),
                     qPrintable(command + ": " + QString::fromLocal8Bit(output)));
            QString answer;
            // Polls up to 2500 ms; answer is assigned inside the condition so the failure message
            // shows the last answer given.
            QTRY_VERIFY2_WITH_TIMEOUT(
                (answer = ns.probe()) == expected,
                qPrintable(QString("after \"%1\" the probe said %2").arg(command, answer)), 2500);
        }
    }
};

// A hand-written main lets the --probe mode, chosen by exactly one argument, answer before
// QCoreApplication or Qt Test start. A normal run still creates QCoreApplication, which probe()
// needs for applicationFilePath().
int main(int argc, char* argv[]) {
    // The namespace cases run this program inside the namespace to ask the probe there.
    if (argc == 2 && std::strcmp(argv[1], "--probe") == 0) {
        std::puts(Platform::hasInternetRoute() ? "online" : "offline");
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestConnectivity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_connectivity.moc"
