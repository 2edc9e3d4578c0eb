// Faults users meet around a real tunnel: the link going away, openvpn stopped or killed at any
// step, the program itself killed, and the service failing while the session runs. The tunnel
// is a real openvpn against a real OpenVPN server in a network namespace the test makes.
#include "OvpnFixture.h"
#include "SimFixture.h"
#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "connect/ConnectionController.h"
#include "connect/OVPNConnection.h"
#include "servers/FavouritesStore.h"
#include "servers/ServerModel.h"
#include "servers/ServersController.h"
#include "servers/VpnServer.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QSignalSpy>

#include <csignal>
#include <cstdio>

namespace {
const char* const profileEndpoint = "/api/v2/keys/own/";

int logCount(const QString& text) {
    int count = 0;
    for (const QString& entry : qAsConst(LogsWriter::savedLogs))
        count += entry.contains(text) ? 1 : 0;
    return count;
}

QString logTail() {
    return LogsWriter::savedLogs.mid(qMax(0, LogsWriter::savedLogs.size() - 30)).join("");
}

// openvpn processes started with our profile, zombies aside.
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

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString stateName(int state) {
    return QString::fromLatin1(
        QMetaEnum::fromType<ConnectionController::State>().valueToKey(state));
}

QString statusName(int status) {
    return QString::fromLatin1(QMetaEnum::fromType<OVPNConnection::Status>().valueToKey(status));
}

// The fixture's answer with lines added to its profile.
QByteArray withProfileLines(const QByteArray& answer, const QString& lines) {
    QJsonObject root = QJsonDocument::fromJson(answer).object();
    QJsonObject data = root.value("data").toObject();
    QJsonObject config = data.value("config").toObject();
    config.insert("config_file", config.value("config_file").toString() + lines);
    data.insert("config", config);
    root.insert("data", data);
    return QJsonDocument(root).toJson();
}

// Runs the event loop until done() or the time is up; for the child runs, which have no QtTest.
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

// A run of this program as the user's next or killed one, against the parent's service.
int childRun(const QString& role) {
    AppCore* core = AppCore::instance();
    core->init();
    ConnectionController* controller = core->connectContr();
    auto say = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    if (!waitFor(
            [core] {
                return core->settingsContr()->isAuth() && core->servContr()->selectedServer();
            },
            20000)) {
        say("NOT LOGGED IN");
        return 1;
    }
    const QList<VpnServer*> servers = core->servContr()->serverModel()->servers();
    if (role == "killed") {
        // What the user did before the program was killed.
        FavouritesStore::instance()->setFavourite(servers.at(2)->id(), true);
        FavouritesStore::instance()->flush();
        core->servContr()->selectServer(servers.at(1)->id());
        controller->connect();
        if (!waitFor(
                [controller] { return controller->state() == ConnectionController::Connected; },
                30000)) {
            say("NOT CONNECTED");
            return 1;
        }
        say("CONNECTED");
        return QCoreApplication::exec(); // until killed
    }
    for (const QString& entry : qAsConst(LogsWriter::savedLogs))
        if (entry.contains("earlier run"))
            say("LOG " + entry.trimmed());
    say(QString("FAVOURITE %1").arg(FavouritesStore::instance()->isFavourite(servers.at(2)->id())));
    say(QString("SELECTED %1").arg(core->servContr()->selectedServer() == servers.at(1)));
    say(QString("BEFORE %1").arg(openvpnPids().size()));
    controller->connect();
    const bool up = waitFor(
        [controller] { return controller->state() == ConnectionController::Connected; }, 30000);
    say(QString("CONNECTED %1 OPENVPN %2").arg(up).arg(openvpnPids().size()));
    controller->disconnect();
    waitFor([controller] { return controller->state() == ConnectionController::Disconnected; },
            20000);
    waitFor([] { return openvpnPids().isEmpty(); }, 5000);
    say(QString("AFTER %1").arg(openvpnPids().size()));
    return 0;
}
} // namespace

class TestFaults : public QObject {
    Q_OBJECT

    OvpnFixture fixture;
    std::unique_ptr<tarn::ServiceSim> sim;
    QString skipReason;
    ConnectionController* controller = nullptr;
    QStringList states;
    QByteArray resolvConf;

    void requireFixture() {
        if (!skipReason.isEmpty())
            QSKIP(qPrintable("needs root, /dev/net/tun and network namespaces: " + skipReason));
    }

    VpnServer* server(int row) const {
        return AppCore::instance()->servContr()->serverModel()->servers().at(row);
    }

    // The namespace's end of the fixture's veth pair.
    bool setLink(bool up) {
        const QString ns = fixture.value("NS");
        const QString veth =
            "tvn" + QCryptographicHash::hash(ns.toUtf8(), QCryptographicHash::Md5).toHex().left(8);
        return QProcess::execute("ip", {"-n", ns, "link", "set", veth, up ? "up" : "down"}) == 0;
    }

    bool tunnelRoutesPresent() const {
        return !run("ip", {"-4", "route", "show", fixture.value("PUSHED_ROUTE")}).isEmpty();
    }

    // Nothing of a tunnel is left: no process, no profile, no route, DNS as it was.
    void checkNothingLeft() {
        QTRY_VERIFY_WITH_TIMEOUT(openvpnPids().isEmpty(), 5000);
        QVERIFY(!QFile::exists(AppSettings::configFileName()));
        QVERIFY2(!tunnelRoutesPresent(), "the tunnel's route is still there");
        QFile resolv("/etc/resolv.conf");
        QVERIFY(!resolv.open(QIODevice::ReadOnly) || resolv.readAll() == resolvConf);
        QCOMPARE(controller->timeConnected(), 0);
        QCOMPARE(controller->openvpn()->status(), OVPNConnection::Preparing);
    }

    void connectAndWait() {
        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
    }

    void disconnectAndWait() {
        controller->disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 30000);
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        QFile resolv("/etc/resolv.conf");
        if (resolv.open(QIODevice::ReadOnly))
            resolvConf = resolv.readAll();

        tarn::ServiceSim::Options options;
        skipReason = fixture.unavailableReason();
        if (skipReason.isEmpty()) {
            QVERIFY(fixture.up());
            const QString templatePath = QDir(fixture.dir()).filePath("service-template.ovpn");
            QFile file(templatePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fixture.profile("udp").toUtf8());
            file.close();
            options.profileTemplatePath = templatePath.toStdString();
        }
        sim = std::make_unique<tarn::ServiceSim>(options);
        QVERIFY(sim->start());
        qputenv("TARN_API_URL", QByteArray::fromStdString(sim->baseUrl()));
        qputenv("TARN_API_CA", QByteArray::fromStdString(sim->caCertPath()));
        SettingsController::setConnectivityProbe([] { return true; });
        AppSettings::setParam<QString>("authCode", tarn::ServiceSim::demoCode);

        AppCore* core = AppCore::instance();
        core->init();
        QTRY_VERIFY_WITH_TIMEOUT(core->settingsContr()->isAuth(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(core->servContr()->serverModel()->servers().size() >= 3, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(core->servContr()->selectedServer(), 15000);
        controller = core->connectContr();
        connect(controller, &ConnectionController::stateChanged, this,
                [this] { states << stateName(controller->state()); });
    }

    void cleanupTestCase() {
        if (controller && controller->state() != ConnectionController::Disconnected) {
            controller->disconnect();
            QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected,
                                      20000);
        }
        fixture.down();
    }

    void init() {
        states.clear();
        LogsWriter::savedLogs.clear();
        sim->clearFaults();
        sim->clearRequests();
        if (!sim->isRunning())
            QVERIFY(sim->start());
        AppCore::instance()->servContr()->selectServer(server(0)->id());
    }

    void cleanup() {
        if (skipReason.isEmpty())
            setLink(true);
        for (qint64 pid : openvpnPids())
            ::kill(pid_t(pid), SIGCONT);
        if (controller->state() != ConnectionController::Disconnected) {
            controller->disconnect();
            QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected,
                                      30000);
        }
        if (QTest::currentTestFailed())
            qWarning().noquote() << "application log:\n" << logTail();
    }

    // The link goes away for 20 s while connected: openvpn notices (the server pushes a
    // 10 s ping-restart), says it reconnects and makes the tunnel again once the link is back.
    // The UI follows each step; the clock goes on through it.
    void linkDownWhileConnected() {
        requireFixture();
        connectAndWait();
        QVERIFY(tunnelRoutesPresent());
        const qint64 pid = openvpnPids().value(0);
        states.clear();
        QElapsedTimer down;
        down.start();
        QVERIFY(setLink(false));

        // Without its peer's pings openvpn restarts the tunnel: it is not secure any more.
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connecting, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!tunnelRoutesPresent(), 5000);
        QCOMPARE(openvpnPids(), QList<qint64>{pid});
        QTest::qWait(int(qMax<qint64>(0, 20000 - down.elapsed())));
        QCOMPARE(controller->state(), ConnectionController::Connecting);
        QVERIFY(setLink(true));

        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 60000);
        QCOMPARE(states, (QStringList{"Connecting", "Connected"}));
        QCOMPARE(openvpnPids(), QList<qint64>{pid}); // openvpn's own reconnect, no new process
        QVERIFY(tunnelRoutesPresent());
        QVERIFY(controller->timeConnected() >= 20);
        disconnectAndWait();
        checkNothingLeft();
    }

    // The link does not come back, and openvpn gives up (the profile allows one try after
    // losing it): the client ends Disconnected with the user told, leaves nothing behind, and
    // connects again once the link is back.
    void linkLostForGood() {
        requireFixture();
        sim->failNext(
            profileEndpoint, 1, 200,
            withProfileLines(fixture.answer("udp"), "connect-retry-max 1\nhand-window 5\n")
                .toStdString());
        connectAndWait();
        QSignalSpy errors(AppCore::instance()->settingsContr(),
                          &SettingsController::connectErrorOccured);
        states.clear();
        QVERIFY(setLink(false));
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connecting, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 90000);
        QCOMPARE(states, (QStringList{"Connecting", "Disconnected"}));
        QCOMPARE(errors.count(), 1);
        QVERIFY2(errors.first().at(0).toMap().value("message").toString().contains("OpenVPN"),
                 qPrintable(errors.first().at(0).toMap().value("message").toString()));
        checkNothingLeft();

        QVERIFY(setLink(true));
        connectAndWait();
        disconnectAndWait();
        checkNothingLeft();
    }

    // openvpn frozen (as over a sleep) for longer than the server waits for it (twice the 10 s
    // ping-restart it pushes), and let go: it finds its peer gone, makes the tunnel again in
    // the same process, and the UI follows; the clock counts the real time. Frozen again, a
    // Disconnect does not hang on a management peer that never answers.
    void openvpnStoppedAndContinued() {
        requireFixture();
        connectAndWait();
        const qint64 pid = openvpnPids().value(0);
        QVERIFY(pid > 0);
        const int before = controller->timeConnected();
        const int frozenMs = 25000;
        states.clear();
        QVERIFY(::kill(pid_t(pid), SIGSTOP) == 0);
        QTest::qWait(frozenMs);
        QCOMPARE(openvpnPids(), QList<qint64>{pid});
        QCOMPARE(controller->state(), ConnectionController::Connected); // nothing to tell yet
        QVERIFY(::kill(pid_t(pid), SIGCONT) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(states, (QStringList{"Connecting", "Connected"}), 60000);
        QCOMPARE(openvpnPids(), QList<qint64>{pid});
        QVERIFY(controller->timeConnected() >= before + frozenMs / 1000);

        QVERIFY(::kill(pid_t(pid), SIGSTOP) == 0);
        QTest::qWait(1500);
        states.clear();
        controller->disconnect();
        QCOMPARE(controller->state(), ConnectionController::Disconnecting);
        // Stopped, it never reads the request; the deadline ends it.
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected,
                                  OVPNConnection::stopTimeoutMs + 15000);
        QCOMPARE(states, (QStringList{"Disconnecting", "Disconnected"}));
        checkNothingLeft();
        connectAndWait();
        QCOMPARE(openvpnPids().size(), 1);
        disconnectAndWait();
    }

    // The GUI thread held up (a slow disk, a machine that slept): the clock shows the time the
    // tunnel has been up, not the ticks that were delivered.
    void clockSurvivesAStalledEventLoop() {
        requireFixture();
        connectAndWait();
        QTRY_VERIFY_WITH_TIMEOUT(controller->timeConnected() >= 1, 5000);
        const int before = controller->timeConnected();
        QThread::sleep(4);
        QTRY_VERIFY_WITH_TIMEOUT(controller->timeConnected() > before, 5000);
        QVERIFY2(controller->timeConnected() >= before + 4,
                 qPrintable(QString("%1 -> %2").arg(before).arg(controller->timeConnected())));
        disconnectAndWait();
    }

    void openvpnKilledAtEachStep_data() {
        QTest::addColumn<int>("step"); // an OVPNConnection::Status, or 0 for Connected, -1 for
                                       // Disconnecting
        QTest::addColumn<bool>("told");
        QTest::newRow("Preparing") << int(OVPNConnection::Preparing) << true;
        QTest::newRow("Connecting") << int(OVPNConnection::Connecting) << true;
        QTest::newRow("Authenticating") << int(OVPNConnection::Authenticating) << true;
        QTest::newRow("Configurating") << int(OVPNConnection::Configurating) << true;
        QTest::newRow("Connected") << 0 << true;
        // The user asked for the end: it came sooner, that is all.
        QTest::newRow("Disconnecting") << -1 << false;
    }

    void openvpnKilledAtEachStep() {
        requireFixture();
        QFETCH(int, step);
        QFETCH(bool, told);
        OVPNConnection* openvpn = controller->openvpn();
        QSignalSpy errors(AppCore::instance()->settingsContr(),
                          &SettingsController::connectErrorOccured);
        QString killedAt;
        auto killNow = [&killedAt, openvpn] {
            const QList<qint64> pids = openvpnPids();
            if (pids.size() != 1 || !killedAt.isEmpty())
                return false;
            killedAt = statusName(openvpn->status());
            ::kill(pid_t(pids.first()), SIGKILL);
            return true;
        };
        QMetaObject::Connection hook;
        QTimer poll; // openvpn's process appears a moment after it is started
        if (step == OVPNConnection::Preparing) {
            connect(&poll, &QTimer::timeout, this, [&] {
                if (openvpn->currentState() == Connection::Connecting && killNow())
                    poll.stop();
            });
            poll.start(1);
        } else if (step > 0) {
            hook = connect(openvpn, &OVPNConnection::statusChanged, this, [&, step] {
                if (openvpn->status() == step)
                    killNow();
            });
        }
        controller->connect();
        if (step <= 0) {
            QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
            if (step < 0) {
                controller->disconnect();
                QCOMPARE(controller->state(), ConnectionController::Disconnecting);
            }
            QVERIFY(killNow());
        }
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 20000);
        QObject::disconnect(hook);
        poll.stop();
        if (step > 0)
            QCOMPARE(killedAt, statusName(step));
        QCOMPARE(errors.count(), told ? 1 : 0);
        checkNothingLeft();

        connectAndWait();
        QCOMPARE(openvpnPids().size(), 1);
        disconnectAndWait();
        checkNothingLeft();
    }

    // The program is killed while connected; its openvpn runs on. The next start finds it by
    // our runtime folder's profile on its command line, stops it before anything else, and
    // keeps what the user had chosen.
    void programKilledWhileConnected() {
        requireFixture();
        QProcess killed;
        killed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        killed.start(QCoreApplication::applicationFilePath(), {"--child", "killed"});
        QVERIFY(killed.waitForStarted());
        QElapsedTimer timer;
        timer.start();
        QByteArray said;
        while (!said.contains("CONNECTED") && killed.state() == QProcess::Running &&
               timer.elapsed() < 60000) {
            killed.waitForReadyRead(1000);
            said += killed.readAllStandardOutput();
        }
        QVERIFY2(said.contains("CONNECTED\n"), said.constData());
        ::kill(pid_t(killed.processId()), SIGKILL);
        QVERIFY(killed.waitForFinished(10000));
        const QList<qint64> left = openvpnPids();
        QCOMPARE(left.size(), 1); // the killed program's openvpn, now nobody's
        QVERIFY(tunnelRoutesPresent());

        QProcess next;
        next.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        next.start(QCoreApplication::applicationFilePath(), {"--child", "next"});
        QVERIFY(next.waitForFinished(90000));
        const QString out = QString::fromUtf8(next.readAllStandardOutput());
        QCOMPARE(next.exitCode(), 0);
        QVERIFY2(out.contains(QString("LOG ")) &&
                     out.contains(QString("process %1) was left running").arg(left.first())),
                 qPrintable(out));
        QVERIFY2(out.contains("BEFORE 0\n"), qPrintable(out));
        QVERIFY2(out.contains("CONNECTED 1 OPENVPN 1\n"), qPrintable(out));
        QVERIFY2(out.contains("AFTER 0\n"), qPrintable(out));
        QVERIFY2(out.contains("FAVOURITE 1\n"), qPrintable(out));
        QVERIFY2(out.contains("SELECTED 1\n"), qPrintable(out));
        QVERIFY(!QFile::exists(AppSettings::configFileName()));
        QVERIFY(!tunnelRoutesPresent());
    }

    // The service failing around a connect: the user is told, nothing starts, and Connect
    // works as soon as the service answers again. A slow service leaves Disconnect working.
    void serviceFailsTheProfile_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message"); // part of what the user is told
        QTest::newRow("HTTP 500") << "500"
                                  << "Internal Server Error";
        QTest::newRow("garbage") << "garbage"
                                 << "profile";
        QTest::newRow("service down") << "down"
                                      << "refused";
        QTest::newRow("10 s per reply") << "slow"
                                        << "";
    }

    void serviceFailsTheProfile() {
        requireFixture();
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QSignalSpy errors(AppCore::instance()->settingsContr(),
                          &SettingsController::connectErrorOccured);
        if (fault == "500")
            sim->failNext(profileEndpoint, 1, 500, "");
        else if (fault == "garbage")
            sim->sendMalformedNext(profileEndpoint, 1);
        else if (fault == "down")
            sim->stop();
        else
            sim->setDelay(profileEndpoint, 10000);

        controller->connect();
        QCOMPARE(controller->state(), ConnectionController::Connecting);
        if (fault == "slow") {
            QTRY_COMPARE_WITH_TIMEOUT(int(sim->requests(profileEndpoint).size()), 1, 5000);
            // Still waiting for the answer: Disconnect takes effect at once.
            controller->disconnect();
            QCOMPARE(controller->state(), ConnectionController::Disconnected);
            QCOMPARE(states, (QStringList{"Connecting", "Disconnected"}));
            // And a slow answer still makes the tunnel.
            connectAndWait();
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected,
                                      20000);
            QCOMPARE(errors.count(), 1);
            const QString said = errors.first().at(0).toMap().value("message").toString();
            QVERIFY2(said.contains(message, Qt::CaseInsensitive), qPrintable(said));
            QVERIFY(openvpnPids().isEmpty());
            checkNothingLeft();
            // The service is back.
            QVERIFY(sim->start());
            connectAndWait();
        }
        QCOMPARE(openvpnPids().size(), 1);
        disconnectAndWait();
        checkNothingLeft();
    }

    // The service down, failing or slow while the session starts and while it refreshes its
    // tokens: the requests that repeat bring the session back by themselves once it answers.
    void sessionRecoversByItself_data() {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("fault");
        for (const char* phase : {"start-up", "refresh"})
            for (const char* fault : {"down", "500", "garbage", "slow"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(phase, fault))) << phase << fault;
    }

    void sessionRecoversByItself() {
        QFETCH(QString, phase);
        QFETCH(QString, fault);
        // Without a stored code the session lives on device tokens.
        AppSettings::setParam<QString>("authCode", QString());
        const auto restoreCode = qScopeGuard(
            [] { AppSettings::setParam<QString>("authCode", tarn::ServiceSim::demoCode); });
        const std::string endpoint =
            phase == "start-up" ? "/api/v2/token/obtain/device/" : "/api/v2/token/refresh/";
        std::unique_ptr<SettingsController> session;
        if (phase == "refresh") {
            session = std::make_unique<SettingsController>();
            QTRY_COMPARE_WITH_TIMEOUT(session->tokenInfo().kind, int(TokenInfo::Device), 10000);
        }
        const QString heldAccess = session ? session->tokenInfo().access : QString();
        const QString heldRefresh = session ? session->tokenInfo().refresh : QString();
        sim->clearRequests();
        LogsWriter::savedLogs.clear();
        if (fault == "down")
            sim->stop();
        else if (fault == "500")
            sim->failNext(endpoint, 3, 500, "");
        else if (fault == "garbage")
            sim->sendMalformedNext(endpoint, 1, 200);
        else
            sim->setDelay(endpoint, 10000);

        const QString received =
            phase == "start-up" ? "Access and refresh token received through obtain token request"
                                : "Access and refresh token received through refresh key request";
        if (phase == "start-up")
            session = std::make_unique<SettingsController>();
        else
            QMetaObject::invokeMethod(session.get(), "refreshToken");
        if (fault == "down") {
            QTest::qWait(2 * Requests::Request::repeatDelayMs + 500);
            QCOMPARE(logCount(received), 0);
            QVERIFY(sim->start());
        }
        if (fault == "garbage" && phase == "refresh") {
            // A 200 is no failure to repeat: the tokens in hand stay until the next refresh.
            QTRY_COMPARE_WITH_TIMEOUT(int(sim->requests(endpoint).size()), 1, 10000);
            QTest::qWait(2 * Requests::Request::repeatDelayMs + 500);
            QCOMPARE(int(sim->requests(endpoint).size()), 1);
            QCOMPARE(session->tokenInfo().access, heldAccess);
            QCOMPARE(session->tokenInfo().refresh, heldRefresh);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(logCount(received), 1, 25000);
        if (fault == "500")
            QCOMPARE(int(sim->requests(endpoint).size()), 4); // every 2 s until answered
        QVERIFY(!session->tokenInfo().access.isEmpty());
    }
};

int main(int argc, char* argv[]) {
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0) {
        QApplication app(argc, argv);
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        return childRun(QString::fromLatin1(argv[2]));
    }
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults.moc"
