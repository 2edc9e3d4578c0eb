// Soak and long fault runs of the connection path: the program's own controllers (session,
// server catalogue, connection controller with its OVPNConnection) against the service
// simulator in this process and a real OpenVPN server in a network namespace (soak.sh starts
// it and passes its profile). Prints what was done, what failed, and this process's file
// descriptors, memory and threads before and after.
//
//   soak [--template PROFILE] [--cycles N] [--switches N]
//   soak [--template PROFILE] --scenario link-down --ns NAMESPACE [--seconds S]
//   soak [--template PROFILE] --scenario sleep [--seconds S]
//
// Without --template the service is the one TARN_API_URL and TARN_API_CA name (soak.sh runs the
// simulator as a process of its own, so that the figures are the client's alone); with it, a
// simulator in this process serves that profile.
#include "ServiceSim.h"
#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "connect/ConnectionController.h"
#include "connect/OVPNConnection.h"
#include "servers/ServerModel.h"
#include "servers/ServersController.h"
#include "servers/VpnServer.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {
// Flushes after each line so progress reaches a pipe or a log file as it happens during a run that
// can last hours, and the order stays the same as the state changes it reports.
void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Started in main before anything else, so every stamp is measured from the start of the program.
QElapsedTimer runClock;
QString pushedRoute; // the route the server pushes, which exists only while the tunnel is up

// Gives "?" when no --route was given. Otherwise it gives "present" or "absent" depending on
// whether `ip -4 route show` prints anything for that network, waiting up to 5 s. If ip cannot
// run, its output is empty and the answer is "absent".
QString tunnelRoute() {
    if (pushedRoute.isEmpty())
        return "?";
    QProcess ip;
    ip.start("ip", {"-4", "route", "show", pushedRoute});
    ip.waitForFinished(5000);
    return ip.readAllStandardOutput().trimmed().isEmpty() ? "absent" : "present";
}

// For example, 12345 ms elapsed gives "[   12.3 s]": one decimal, padded to 7 characters so the
// columns line up.
QString stamp() {
    return QString("[%1 s]").arg(runClock.elapsed() / 1000.0, 7, 'f', 1);
}

// Runs a nested event loop rather than sleeping, so signals, timers and network replies keep being
// handled while the predicate is polled every 20 ms. The loop ends when the predicate holds or the
// deadline passes, and the last check decides the result.
bool waitFor(const std::function<bool()>& done, int ms) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// The predicate never holds, so this keeps the event loop running for exactly ms milliseconds.
void pause(int ms) {
    waitFor([] { return false; }, ms);
}

// A process counts only if its comm is "openvpn" and one of its NUL-separated arguments is exactly
// the profile path. An openvpn started for another profile is not counted, and /proc entries that
// vanish before they can be opened are skipped.
QList<qint64> openvpnPids() {
    QList<qint64> pids;
    const QByteArray profile = QFile::encodeName(AppSettings::configFileName());
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile comm("/proc/" + entry + "/comm");
        if (!number || !comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "openvpn")
            continue;
        QFile commandLine("/proc/" + entry + "/cmdline");
        if (commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().split('\0').contains(profile))
            pids << pid;
    }
    return pids;
}

// One snapshot of this process and its openvpn. Comparing a start snapshot with an end snapshot
// shows leaks.
struct Resources {
    int fds = 0;
    qint64 rssKb = 0;
    int threads = 0;
    int openvpn = 0;
    int profiles = 0; // profile files in the runtime folder
};

// VmRSS and Threads are parsed from /proc/self/status. For example, "VmRSS:    51234 kB" drops its
// 6-character key, is trimmed, and its first word gives 51234.
Resources resources() {
    Resources r;
    r.fds = QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                r.rssKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            else if (line.startsWith("Threads:"))
                r.threads = line.mid(8).trimmed().toInt();
        }
    }
    r.openvpn = openvpnPids().size();
    // Profiles are counted in the folder that holds the profile path, including hidden files, with
    // any name matching *.ovpn*.
    const QString folder = QFileInfo(AppSettings::configFileName()).absolutePath();
    r.profiles = QDir(folder).entryList({"*.ovpn*"}, QDir::Files | QDir::Hidden).size();
    return r;
}

// The field widths keep successive snapshot lines in aligned columns.
QString describe(const Resources& r) {
    return QString("fds %1  rss %2 KiB  threads %3  openvpn %4  profiles %5")
        .arg(r.fds, 3)
        .arg(r.rssKb, 6)
        .arg(r.threads, 2)
        .arg(r.openvpn)
        .arg(r.profiles);
}

// Turns a state number into its enum key through the meta-object. A value with no key gives an
// empty string.
QString stateName(int state) {
    return QString::fromLatin1(
        QMetaEnum::fromType<ConnectionController::State>().valueToKey(state));
}

QString statusName(int status) {
    return QString::fromLatin1(QMetaEnum::fromType<OVPNConnection::Status>().valueToKey(status));
}

// Holds the controllers and the counters shared by every scenario. One instance lives in main for
// the whole run.
class Soak {
public:
    // The monitor samples openvpn processes every 50 ms for the whole run, so a second openvpn
    // seen only briefly during a switch still raises mostOpenvpn.
    Soak()
        : core(AppCore::instance())
        , controller(core->connectContr()) {
        // More than one openvpn of ours at any moment is a failure of its own.
        QObject::connect(&monitor, &QTimer::timeout,
                         [this] { mostOpenvpn = qMax(mostOpenvpn, int(openvpnPids().size())); });
        monitor.start(50);
        QObject::connect(core->settingsContr(), &SettingsController::connectErrorOccured,
                         [this](const QVariantMap& error) {
                             // Counts each error message the user would be shown. linkDown reports
                             // this count after the outage.
                             ++told;
                             lastTold = error.value("message").toString();
                         });
    }

    AppCore* core;
    ConnectionController* controller;
    QTimer monitor;
    int mostOpenvpn = 0;
    int failures = 0;
    int told = 0;
    QString lastTold;

    QList<VpnServer*> servers() const { return core->servContr()->serverModel()->servers(); }
    // Selection goes by id through the catalogue's controller, the same way a user's choice would.
    void select(VpnServer* server) { core->servContr()->selectServer(server->id()); }
    bool is(ConnectionController::State state) const { return controller->state() == state; }

    bool reach(ConnectionController::State state, int ms) {
        return waitFor([this, state] { return is(state); }, ms);
    }

    // Each failure prints the controller state, the openvpn count and the last 15 lines of the
    // application log. qMax keeps the start at 0 when the log is shorter than that.
    void fail(const QString& what) {
        ++failures;
        say(QString("%1 FAILURE: %2 (state %3, openvpn %4)")
                .arg(stamp(), what, stateName(controller->state()))
                .arg(openvpnPids().size()));
        const QStringList& log = LogsWriter::savedLogs;
        say("  application log, last lines:");
        for (int i = qMax(0, log.size() - 15); i < log.size(); ++i)
            say("    " + log.at(i).trimmed());
        // Back to a known start for the next round.
        if (!is(ConnectionController::Disconnected)) {
            controller->disconnect();
            reach(ConnectionController::Disconnected, 30000);
        }
        // Waiting for openvpn to exit keeps the next round from starting with a leftover process,
        // which would count against mostOpenvpn.
        waitFor([] { return openvpnPids().isEmpty(); }, 5000);
    }

    // One round passes only if Connected comes within 30 s, Disconnected within 30 s, openvpn has
    // exited within 5 s and the profile file is gone. The first failing step resets through fail
    // and ends the round.
    bool cycle(int n) {
        controller->connect();
        if (!reach(ConnectionController::Connected, 30000)) {
            fail(QString("cycle %1 did not connect").arg(n));
            return false;
        }
        controller->disconnect();
        if (!reach(ConnectionController::Disconnected, 30000)) {
            fail(QString("cycle %1 did not disconnect").arg(n));
            return false;
        }
        if (!waitFor([] { return openvpnPids().isEmpty(); }, 5000) ||
            QFile::exists(AppSettings::configFileName())) {
            fail(QString("cycle %1 left openvpn or its profile").arg(n));
            return false;
        }
        return true;
    }

    // Waits for one point of a tunnel being made: 0 the profile asked for, 1 openvpn running,
    // 2 Authenticating, 3 Configurating.
    bool reachPoint(int point) {
        // The connection object is taken once and captured by the polls below.
        OVPNConnection* openvpn = controller->openvpn();
        switch (point) {
        // Point 0 needs no wait: the switch is made right after connect, while the profile is
        // still being requested.
        case 0:
            return true;
        case 1:
            return waitFor([] { return !openvpnPids().isEmpty(); }, 15000);
        default:
            const int status =
                point == 2 ? OVPNConnection::Authenticating : OVPNConnection::Configurating;
            // Compares with >=, so a status already past the requested point also counts as
            // reached.
            return waitFor([openvpn, status] { return openvpn->status() >= status; }, 15000);
        }
    }

    // Both conditions must hold, so still being Connected to the previous server does not count as
    // arriving.
    bool connectedTo(VpnServer* server, int ms) {
        return waitFor(
            [this, server] {
                return is(ConnectionController::Connected) &&
                       controller->connectedServer() == server;
            },
            ms);
    }
};

int soak(Soak& s, int cycles, int switches) {
    LogsWriter::write("soak: start");
    // The result of the warm-up cycle is ignored. Only its side effects matter, so that the start
    // snapshot already includes them.
    say(QString("%1 before the first cycle: %2").arg(stamp(), describe(resources())));
    // The first round makes what lives for the whole run (request objects' managers, the
    // openvpn log, the thread pool); the figures are compared from after it.
    s.cycle(0);
    const Resources start = resources();
    say(QString("%1 start (after one cycle): %2").arg(stamp(), describe(start)));

    int completed = 0;
    for (int n = 1; n <= cycles; ++n) {
        completed += s.cycle(n) ? 1 : 0;
        // For example, with 200 cycles, lines are printed at 50, 100, 150 and 200.
        if (n % 50 == 0 || n == cycles)
            say(QString("%1 cycle %2: %3").arg(stamp()).arg(n).arg(describe(resources())));
    }
    // Taken now so switch failures can be reported apart from cycle failures: the final count
    // minus this one.
    const int cycleFailures = s.failures;

    // Switches: from a connected server, or while the new tunnel is still being made (the
    // profile on its way, openvpn started, authenticating, configuring).
    const QList<VpnServer*> servers = s.servers();
    int done = 0, whileConnecting = 0, switchesOk = 0, round = 0;
    s.select(servers.at(0));
    s.controller->connect();
    if (!s.connectedTo(servers.at(0), 30000))
        s.fail("the first connection of the switches did not come up");
    while (done < switches) {
        ++round;
        VpnServer* now = s.controller->connectedServer();
        // A round that begins disconnected first reconnects to the first server. If that fails,
        // the round counts no switch and the loop tries again.
        if (!s.is(ConnectionController::Connected) || !now) {
            s.select(servers.at(0));
            s.controller->connect();
            if (!s.connectedTo(servers.at(0), 30000)) {
                s.fail(QString("round %1 could not connect before switching").arg(round));
                continue;
            }
            now = servers.at(0);
        }
        // Main waits for at least three servers, so now, next and after are distinct. For example,
        // with 3 servers and now at index 2, next is index 0 and after is index 1.
        const int at = servers.indexOf(now);
        VpnServer* next = servers.at((at + 1) % servers.size());
        VpnServer* after = servers.at((at + 2) % servers.size());
        s.select(next);
        s.controller->connect();
        // A switch counts as made when it is requested, whether or not it arrives.
        ++done;
        VpnServer* target = next;
        if (round % 2 == 0) {
            // Only even rounds interrupt a switch, and the point rotates: round 2 gives 1, round 4
            // gives 2, round 6 gives 3, round 8 gives 0, then it repeats.
            const int point = (round / 2) % 4;
            if (!s.reachPoint(point)) {
                s.fail(QString("round %1: the switch to %2 did not reach point %3")
                           .arg(round)
                           .arg(next->id())
                           .arg(point));
                continue;
            }
            // If the tunnel is already up at this point, the second switch would not be made while
            // Connecting, so the round is counted as a failure instead.
            if (!s.is(ConnectionController::Connecting)) {
                s.fail(QString("round %1: not Connecting at point %2").arg(round).arg(point));
                continue;
            }
            s.select(after);
            s.controller->connect();
            ++done;
            ++whileConnecting;
            target = after;
        }
        // An interrupted pair that ends on `after` counts both of its switches as ended on the
        // chosen server.
        if (s.connectedTo(target, 30000))
            switchesOk += target == after ? 2 : 1;
        else
            s.fail(QString("round %1: not connected to %2 after the switch")
                       .arg(round)
                       .arg(target->id()));
        if (round % 25 == 0)
            say(QString("%1 switches %2: %3").arg(stamp()).arg(done).arg(describe(resources())));
    }
    s.controller->disconnect();
    if (!s.reach(ConnectionController::Disconnected, 30000))
        s.fail("the last disconnect did not end");
    waitFor([] { return openvpnPids().isEmpty(); }, 5000);
    // Half a second of event processing lets late replies and deferred deletions finish before the
    // end snapshot.
    pause(500); // replies and deleted objects settle
    const Resources end = resources();

    say("");
    say("Soak result");
    say(QString("  connect/disconnect cycles: %1 of %2 completed, %3 failures")
            .arg(completed)
            .arg(cycles)
            .arg(cycleFailures));
    say(QString("  server switches: %1 made (%2 while Connecting), %3 ended on the chosen "
                "server, %4 failures")
            .arg(done)
            .arg(whileConnecting)
            .arg(switchesOk)
            .arg(s.failures - cycleFailures));
    say(QString("  most openvpn processes at one time: %1").arg(s.mostOpenvpn));
    say(QString("  start: %1").arg(describe(start)));
    say(QString("  end:   %1").arg(describe(end)));
    say(QString("  left behind: openvpn processes %1, profile files %2")
            .arg(end.openvpn)
            .arg(end.profiles));
    // RSS is printed but is not part of the verdict. Only descriptors and threads must not grow
    // past the start figures.
    const bool flat = end.fds <= start.fds && end.threads <= start.threads;
    // A pass needs no failures, never more than one openvpn at once, and no openvpn or profile
    // left at the end.
    const bool ok =
        s.failures == 0 && s.mostOpenvpn <= 1 && end.openvpn == 0 && end.profiles == 0 && flat;
    say(QString("  verdict: %1").arg(ok ? "PASS" : "FAIL"));
    return ok ? 0 : 1;
}

// State changes with the time they happened, for the long fault runs.
void traceStates(Soak& s) {
    // Each state change is printed with the openvpn count and whether the pushed route exists. The
    // route check runs ip synchronously inside this slot.
    QObject::connect(s.controller, &ConnectionController::stateChanged, [&s] {
        say(QString("%1 state %2 (openvpn %3, tunnel route %4)")
                .arg(stamp(), stateName(s.controller->state()))
                .arg(openvpnPids().size())
                .arg(tunnelRoute()));
    });
    // Connected to the connection object as it is at the time of this call.
    QObject::connect(s.controller->openvpn(), &OVPNConnection::statusChanged, [&s] {
        say(QString("%1   progress %2")
                .arg(stamp(), statusName(s.controller->openvpn()->status())));
    });
    QObject::connect(
        s.core->settingsContr(), &SettingsController::connectErrorOccured,
        [](const QVariantMap& error) {
            say(QString("%1 the user is told: %2").arg(stamp(), error.value("message").toString()));
        });
}

bool setLink(const QString& ns, bool up) {
    // The interface name is "tvn" followed by the first 8 hex digits of the MD5 of the namespace
    // name. That is 11 characters, within Linux's 15-character limit for interface names.
    const QString veth =
        "tvn" + QCryptographicHash::hash(ns.toUtf8(), QCryptographicHash::Md5).toHex().left(8);
    // True only when ip exits with 0. The callers ignore the result.
    return QProcess::execute("ip", {"-n", ns, "link", "set", veth, up ? "up" : "down"}) == 0;
}

// Ends with the client usable: Connect works, and nothing is left after Disconnect.
bool connectsAgain(Soak& s) {
    // Disconnect is asked for even when connect failed, so the check of what is left always runs.
    s.controller->connect();
    const bool up = s.reach(ConnectionController::Connected, 30000);
    s.controller->disconnect();
    const bool down = s.reach(ConnectionController::Disconnected, 30000) &&
                      waitFor([] { return openvpnPids().isEmpty(); }, 5000);
    say(QString("%1 connect again: %2; disconnect: %3; left: %4")
            .arg(stamp(), up ? "Connected" : "FAILED", down ? "Disconnected" : "FAILED",
                 describe(resources())));
    // A route of "?" (no --route given) counts as not present.
    return up && down && resources().openvpn == 0 && resources().profiles == 0 &&
           tunnelRoute() != "present";
}

int linkDown(Soak& s, const QString& ns, int seconds) {
    traceStates(s);
    s.controller->connect();
    if (!s.reach(ConnectionController::Connected, 30000)) {
        s.fail("did not connect");
        return 1;
    }
    // Gives 0 if no openvpn is found. The pid is kept to tell whether the same process survived
    // the outage.
    const qint64 pid = openvpnPids().value(0);
    say(QString("%1 link down for %2 s").arg(stamp()).arg(seconds));
    setLink(ns, false);
    pause(seconds * 1000);
    say(QString("%1 link up; openvpn %2 (same process: %3)")
            .arg(stamp())
            .arg(openvpnPids().size())
            .arg(openvpnPids().value(0) == pid ? "yes" : "no"));
    setLink(ns, true);
    // Up to 120 s after the link returns, the controller must settle as Connected or Disconnected.
    // Still Connecting then counts as a failure.
    const bool settled = waitFor(
        [&s] {
            return s.is(ConnectionController::Connected) ||
                   s.is(ConnectionController::Disconnected);
        },
        120000);
    say(QString("%1 after the outage: %2, openvpn %3, the user told %4 time(s)")
            .arg(stamp(), settled ? stateName(s.controller->state()) : "still Connecting")
            .arg(openvpnPids().size())
            .arg(s.told));
    // The number of times the user was told does not enter the verdict. Only settling and
    // connecting again do.
    s.controller->disconnect();
    s.reach(ConnectionController::Disconnected, 30000);
    const bool again = connectsAgain(s);
    say(QString("Link down %1 s: %2").arg(seconds).arg(settled && again ? "PASS" : "FAIL"));
    return settled && again ? 0 : 1;
}

int sleepRun(Soak& s, int seconds) {
    traceStates(s);
    bool ok = true;
    // The first pass stops only openvpn. The second stops openvpn and this program together.
    for (const bool whole : {false, true}) {
        s.controller->connect();
        if (!s.reach(ConnectionController::Connected, 30000)) {
            s.fail("did not connect");
            return 1;
        }
        // Lets the connection run for 2 s before the stop, so the connected-time counter already
        // has a value.
        pause(2000);
        const qint64 pid = openvpnPids().value(0);
        // Reconstructs the moment of connecting from the controller's seconds counter, so the
        // counter can later be compared with the wall clock.
        const QDateTime since =
            QDateTime::currentDateTime().addSecs(-s.controller->timeConnected());
        say(QString("%1 %2 stopped for %3 s (SIGSTOP)")
                .arg(stamp(), whole ? "openvpn and this program" : "openvpn")
                .arg(seconds));
        // A stopped process cannot resume itself, so a detached shell sends both signals. The
        // pause adds 2 s beyond the stop so that time remains for events once this program
        // continues.
        if (whole) {
            // A helper stops both and lets them go again, as a machine's sleep would.
            QProcess::startDetached("sh",
                                    {"-c", QString("kill -STOP %1 %2; sleep %3; kill -CONT %1 %2")
                                               .arg(pid)
                                               .arg(::getpid())
                                               .arg(seconds)});
            pause(seconds * 1000 + 2000);
        } else {
            ::kill(pid_t(pid), SIGSTOP);
            pause(seconds * 1000);
            ::kill(pid_t(pid), SIGCONT);
        }
        say(QString("%1 continued; state %2").arg(stamp(), stateName(s.controller->state())));
        // openvpn finds its peer silent for longer than its ping-restart and makes the tunnel
        // again.
        const bool followed = s.reach(ConnectionController::Connecting, 20000);
        const bool back = s.reach(ConnectionController::Connected, 60000);
        if (!followed)
            say(QString("%1 no reconnect was reported").arg(stamp()));
        pause(1500);
        const qint64 wall = since.secsTo(QDateTime::currentDateTime());
        const QList<qint64> pids = openvpnPids();
        say(QString("%1 afterwards: %2; openvpn processes %3 (the same one: %4); clock %5 s, "
                    "wall clock since connected %6 s")
                .arg(stamp(), stateName(s.controller->state()))
                .arg(pids.size())
                .arg(pids == QList<qint64>{pid} ? "yes" : "no")
                .arg(s.controller->timeConnected())
                .arg(wall));
        // A pass needs the same single openvpn process, showing the tunnel was remade inside it.
        // It also needs the connected time to agree with the wall clock within 2 s. For example, 2
        // s before a 60 s stop plus the waits afterwards should give roughly equal values on both
        // clocks.
        ok = ok && followed && back && pids == QList<qint64>{pid} &&
             qAbs(s.controller->timeConnected() - wall) <= 2;
        s.controller->disconnect();
        s.reach(ConnectionController::Disconnected, 30000);
    }

    // Stopped again, and Disconnect pressed: the request cannot be read; the deadline ends it.
    s.controller->connect();
    s.reach(ConnectionController::Connected, 30000);
    const qint64 pid = openvpnPids().value(0);
    ::kill(pid_t(pid), SIGSTOP);
    say(QString("%1 openvpn stopped, Disconnect pressed").arg(stamp()));
    s.controller->disconnect();
    // Disconnected must come within 30 s even though the stopped openvpn cannot answer the
    // request.
    const bool ended = s.reach(ConnectionController::Disconnected, 30000);
    ok = ok && ended && connectsAgain(s);
    say(QString("Sleep %1 s: %2").arg(seconds).arg(ok ? "PASS" : "FAIL"));
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The figures, not the program's diagnostics; its application log is shown on failures.
    QLoggingCategory::setFilterRules("*.debug=false\n*.info=false");
    // A QSettings built with default arguments takes its location from these two names.
    QCoreApplication::setOrganizationName("Tarn VPN");
    QCoreApplication::setApplicationName("Tarn VPN");
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"template", "The OpenVPN server's client profile.", "file"},
                       {"cycles", "Connect/disconnect cycles.", "n", "200"},
                       {"switches", "Server switches.", "n", "100"},
                       {"scenario", "soak, link-down or sleep.", "name", "soak"},
                       {"ns", "The server's network namespace (link-down).", "name"},
                       {"route", "The route the server pushes.", "network"},
                       {"seconds", "How long the fault lasts.", "s", "60"}});
    parser.process(app);
    runClock.start();
    pushedRoute = parser.value("route");

    // The simulator exists only with --template. Its address and CA are put in the environment
    // before the Soak, and with it the core, is made.
    std::unique_ptr<tarn::ServiceSim> sim;
    if (parser.isSet("template")) {
        tarn::ServiceSim::Options options;
        options.profileTemplatePath = parser.value("template").toStdString();
        sim = std::make_unique<tarn::ServiceSim>(options);
        if (!sim->start()) {
            say("the service simulator did not start: " +
                QString::fromStdString(sim->errorString()));
            return 2;
        }
        qputenv("TARN_API_URL", QByteArray::fromStdString(sim->baseUrl()));
        qputenv("TARN_API_CA", QByteArray::fromStdString(sim->caCertPath()));
    } else if (qEnvironmentVariableIsEmpty("TARN_API_URL")) {
        say("give --template, or the service in TARN_API_URL and TARN_API_CA");
        return 2;
    }
    // The connectivity probe is replaced with one that always reports true. The auth code is set
    // to the simulator's demo code so the core logs in on init.
    SettingsController::setConnectivityProbe([] { return true; });
    AppSettings::setParam<QString>("authCode", tarn::ServiceSim::demoCode);

    Soak s;
    s.core->init();
    // Three servers are the least the switches need, since now, next and after must differ.
    if (!waitFor([&s] { return s.core->settingsContr()->isAuth() && s.servers().size() >= 3; },
                 20000)) {
        say("did not log in to the simulator");
        return 1;
    }
    s.select(s.servers().at(0));

    // Exit codes are 0 for a pass, 1 for a failed run or failed login, and 2 for bad setup or an
    // unknown scenario.
    const QString scenario = parser.value("scenario");
    int rc;
    if (scenario == "soak")
        rc = soak(s, parser.value("cycles").toInt(), parser.value("switches").toInt());
    else if (scenario == "link-down")
        rc = linkDown(s, parser.value("ns"), parser.value("seconds").toInt());
    else if (scenario == "sleep")
        rc = sleepRun(s, parser.value("seconds").toInt());
    else {
        say("unknown scenario " + scenario);
        rc = 2;
    }
    say(QString("%1 done").arg(stamp()));
    return rc;
}
