// The whole connection path against a real OpenVPN server in a namespace of the test's own:
// the session asks the service simulator for the profile, the controller starts the real
// openvpn and follows it to CONNECTED and back.
#include "OvpnFixture.h"
#include "SimFixture.h"
#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "connect/ConnectionController.h"
#include "connect/OVPNConnection.h"
#include "servers/ServerModel.h"
#include "servers/ServersController.h"
#include "servers/VpnServer.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {
// Counts the saved log entries that contain the text anywhere, one per entry however often it
// appears there; init() empties the store, so counts cover only the current test function.
int logCount(const QString& text) {
    int count = 0;
    for (const QString& entry : qAsConst(LogsWriter::savedLogs))
        count += entry.contains(text) ? 1 : 0;
    return count;
}

// Asks pgrep how many processes have a full command line matching "openvpn --config" plus the
// app's profile path, so openvpn instances started with other profiles are not counted. Waits up
// to 5 s; empty or unreadable output turns into 0 through toInt().
int openvpnCount() {
    QProcess pgrep;
    pgrep.start("pgrep", {"-c", "-f", "openvpn --config " + AppSettings::configFileName()});
    pgrep.waitForFinished(5000);
    return QString::fromUtf8(pgrep.readAllStandardOutput()).trimmed().toInt();
}

bool openvpnRunning() {
    return openvpnCount() > 0;
}

// Returns what `ip route get` prints for the address, which names the device the kernel would send
// it through; the string is empty if ip prints nothing within 5 s.
QString routeTo(const QString& address) {
    QProcess ip;
    ip.start("ip", {"route", "get", address});
    ip.waitForFinished(5000);
    return QString::fromUtf8(ip.readAllStandardOutput());
}
} // namespace

// Drives the single ConnectionController owned by AppCore through connect, switch, failure,
// disconnect and quit cases. All test functions share that controller and the simulator, and they
// wait for Disconnected before returning, so the next one starts from the same state.
class TestConnection : public QObject {
    Q_OBJECT

    OvpnFixture fixture;
    // Null when the fixture is unavailable, which is why init() tests it before use.
    std::unique_ptr<tarn::ServiceSim> sim;
    // Empty only when the fixture came up; a non-empty reason makes requireFixture() skip each
    // test function.
    QString skipReason;
    // Owned by AppCore and assigned only at the end of a successful initTestCase();
    // cleanupTestCase() relies on it staying null otherwise.
    ConnectionController* controller = nullptr;
    // Every state the controller reported, in order, filled by the stateChanged handler; tests
    // clear it before the phase they check, so comparisons see only that phase.
    QList<int> states;

    // QSKIP returns from the calling test function, so this has to come before anything that
    // touches the simulator or the controller.
    void requireFixture() {
        if (!skipReason.isEmpty())
            QSKIP(qPrintable("needs root, /dev/net/tun and network namespaces: " + skipReason));
    }

    // Row index into the server model's list; tests use rows 0 to 2, so the simulator's server
    // list must hold at least three entries.
    VpnServer* server(int row) const {
        return AppCore::instance()->servContr()->serverModel()->servers().at(row);
    }

private Q_SLOTS:
    // Runs once: brings up the OpenVPN fixture, serves its udp profile through the simulator,
    // points the app at the simulator and waits for AppCore to log in and select a server. A
    // failing check here makes Qt Test skip all test functions.
    void initTestCase() {
        // Set before AppCore or settings are touched, because Qt derives its default settings
        // location from these names.
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        // Without the fixture nothing else is set up; sim and controller stay null and every test
        // later skips.
        skipReason = fixture.unavailableReason();
        if (!skipReason.isEmpty())
            return;
        QVERIFY(fixture.up());
        // The simulator builds its profile answers from this file, so openvpn is given the
        // fixture's real udp client profile.
        const QString templatePath = QDir(fixture.dir()).filePath("service-template.ovpn");
        QFile file(templatePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fixture.profile("udp").toUtf8());
        file.close();

        tarn::ServiceSim::Options options;
        options.profileTemplatePath = templatePath.toStdString();
        sim = std::make_unique<tarn::ServiceSim>(options);
        QVERIFY(sim->start());
        // Both variables are set before AppCore::init(), so startup already finds the simulator's
        // base URL and CA certificate path in the environment.
        qputenv("TARN_API_URL", QByteArray::fromStdString(sim->baseUrl()));
        qputenv("TARN_API_CA", QByteArray::fromStdString(sim->caCertPath()));
        // Stores the simulator's demo code as the auth code before init(); the isAuth() wait below
        // depends on it.
        AppSettings::setParam<QString>("authCode", tarn::ServiceSim::demoCode);

        AppCore* core = AppCore::instance();
        core->init();
        // Each wait polls for up to 15 s, since login and the server list arrive asynchronously
        // from the simulator, and every test needs a selected server.
        QTRY_VERIFY_WITH_TIMEOUT(core->settingsContr()->isAuth(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(core->servContr()->selectedServer(), 15000);
        controller = core->connectContr();
        // Connected once for the whole run; the lambda reads state() at emission time, so states
        // records the state after each change.
        connect(controller, &ConnectionController::stateChanged, this,
                [this] { states << controller->state(); });
    }

    // Leaves no tunnel behind if a test failed mid-connection, and disconnects before
    // fixture.down() removes the server the tunnel uses. When the fixture was unavailable,
    // controller is null and only fixture.down() runs.
    void cleanupTestCase() {
        if (controller && controller->state() != ConnectionController::Disconnected) {
            controller->disconnect();
            QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected,
                                      15000);
        }
        fixture.down();
    }

    // Called by Qt Test before each test function: resets recorded states, the shared log store,
    // and the simulator's faults and request log, so request and log counts start from zero in
    // every test.
    void init() {
        states.clear();
        LogsWriter::savedLogs.clear();
        if (sim) {
            sim->clearFaults();
            sim->clearRequests();
        }
    }

    void connectAndDisconnect() {
        requireFixture();
        AppCore::instance()->servContr()->selectServer(server(0)->id());
        // Created before connect() so no status change from the start is missed.
        QSignalSpy status(controller->openvpn(), &OVPNConnection::statusChanged);
        controller->connect();
        // connect() switches to Connecting before returning; the tunnel itself comes up later in
        // the event loop.
        QCOMPARE(controller->state(), ConnectionController::Connecting);
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
        // Exactly two changes: nothing in between and no Disconnected at the start.
        QCOMPARE(states,
                 (QList<int>{ConnectionController::Connecting, ConnectionController::Connected}));
        QVERIFY(status.count() >= 2); // the progress moved on the way

        // The profile was asked for with the access token and the chosen server.
        const auto asked = sim->requests("/api/v2/keys/own/123456789012345/connect/openvpn/");
        // Exactly one profile request for this path during the whole connection.
        QCOMPARE(int(asked.size()), 1);
        QVERIFY(QByteArray::fromStdString(asked[0].header("Authorization")).startsWith("Bearer "));
        // The request body must name the selected server's id in the simulator's JSON formatting,
        // with a space after the colon.
        QVERIFY(QByteArray::fromStdString(asked[0].body)
                    .contains(QString("\"server\": %1").arg(server(0)->id()).toUtf8()));

        // The tunnel is real: the pushed route goes through it, and the profile is private.
        const QString inside = fixture.value("PUSHED_ROUTE").section('.', 0, 2) + ".1";
        QVERIFY2(routeTo(inside).contains("dev tun"), qPrintable(routeTo(inside)));
        QFile profile(AppSettings::configFileName());
        QVERIFY(profile.exists());
        // Neither group nor others may read the profile file.
        QCOMPARE(profile.permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        // timeConnected() must keep advancing while connected, reaching 2 within 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(controller->timeConnected() >= 2, 5000);
        QCOMPARE(controller->connectedServer(), server(0));
        // The public address is asked for again once the tunnel is up.
        QTRY_VERIFY_WITH_TIMEOUT(!sim->requests("/api/v2/service-info/ip/detector/").empty(), 5000);

        // Cleared so the detector request checked after disconnecting can only come from the
        // disconnect, not from the one already seen.
        sim->clearRequests();
        controller->disconnect();
        // disconnect() enters Disconnecting synchronously; the process ends later.
        QCOMPARE(controller->state(), ConnectionController::Disconnecting);
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 15000);
        // After disconnecting, the clock is reset and the profile file is gone; the process check
        // is polled, since the state can change before the process has left.
        QCOMPARE(controller->timeConnected(), 0);
        QVERIFY(!QFile::exists(AppSettings::configFileName()));
        QTRY_VERIFY_WITH_TIMEOUT(!openvpnRunning(), 5000);
        // The OVPNConnection is back to Preparing.
        QCOMPARE(controller->openvpn()->status(), OVPNConnection::Preparing);
        QTRY_VERIFY_WITH_TIMEOUT(!sim->requests("/api/v2/service-info/ip/detector/").empty(), 5000);
    }

    void switchServerWhileConnected() {
        requireFixture();
        AppCore::instance()->servContr()->selectServer(server(0)->id());
        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
        // Waits until the clock has counted at least 1 so that counted is non-zero before the
        // switch.
        QTRY_VERIFY_WITH_TIMEOUT(controller->timeConnected() >= 1, 5000);
        // Cleared so states holds only the switch.
        states.clear();
        const int counted = controller->timeConnected();

        AppCore::instance()->servContr()->selectServer(server(1)->id());
        // A connect() while Connected with another server selected is a switch: only Connecting
        // then Connected is recorded, with no Disconnecting or Disconnected in between.
        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
        QCOMPARE(states,
                 (QList<int>{ConnectionController::Connecting, ConnectionController::Connected}));
        QCOMPARE(controller->connectedServer(), server(1));
        QVERIFY(controller->timeConnected() >= counted); // the clock runs on through a switch

        // Connecting to the server already connected changes nothing.
        states.clear();
        // Checked right after the call, so this covers only changes emitted synchronously by
        // connect().
        controller->connect();
        QCOMPARE(states, QList<int>());

        controller->disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 15000);
    }

    // Another location chosen while openvpn is still making the first tunnel: the first one is
    // stopped before the second starts, and Disconnect still reaches whatever runs.
    void switchWhileConnecting() {
        requireFixture();
        AppCore::instance()->servContr()->selectServer(server(0)->id());
        int most = 0;
        QTimer watch;
        // Samples the openvpn process count every 100 ms while the QTRY waits below spin the event
        // loop, keeping the highest count seen.
        connect(&watch, &QTimer::timeout, this, [&most] { most = qMax(most, openvpnCount()); });
        watch.start(100);
        controller->connect();
        // Switches only once the first openvpn is actually connecting, so the switch meets a
        // running process.
        QTRY_VERIFY_WITH_TIMEOUT(controller->openvpn()->isConnecting(), 15000);
        QCOMPARE(controller->state(), ConnectionController::Connecting);

        AppCore::instance()->servContr()->selectServer(server(1)->id());
        // This second connect() during Connecting adds no state of its own, as the states check
        // below shows.
        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
        QCOMPARE(states,
                 (QList<int>{ConnectionController::Connecting, ConnectionController::Connected}));
        QCOMPARE(controller->connectedServer(), server(1));
        const auto asked = sim->requests("/api/v2/keys/own/");
        // Two profile requests were made, and the second one named server 1.
        QCOMPARE(int(asked.size()), 2);
        QVERIFY(QByteArray::fromStdString(asked[1].body)
                    .contains(QString("\"server\": %1").arg(server(1)->id()).toUtf8()));
        // Only the second tunnel's process remains.
        QCOMPARE(openvpnCount(), 1);

        controller->disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!openvpnRunning(), 5000);
        watch.stop();
        // The highest sampled count was 1: the first process was gone before the second started.
        QCOMPARE(most, 1);
        // And the next connection works.
        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
        controller->disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!openvpnRunning(), 5000);
    }

    // Disconnect pressed while the old tunnel of a switch is still going down wins over the
    // switch.
    void disconnectDuringSwitch() {
        requireFixture();
        AppCore::instance()->servContr()->selectServer(server(0)->id());
        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
        // Cleared after the first connection so any profile request made for the switch would show
        // up below.
        sim->clearRequests();
        states.clear();

        AppCore::instance()->servContr()->selectServer(server(1)->id());
        controller->connect();
        // Both calls run in the same event-loop turn, while the old tunnel is still going down.
        controller->disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 15000);
        // The switch's Connecting is followed by Disconnecting and Disconnected, never by
        // Connected.
        QCOMPARE(states,
                 (QList<int>{ConnectionController::Connecting, ConnectionController::Disconnecting,
                             ConnectionController::Disconnected}));
        QTRY_VERIFY_WITH_TIMEOUT(!openvpnRunning(), 5000);
        // Waits 1.5 s after reaching Disconnected so a delayed start of the new tunnel would have
        // time to show in the checks below.
        QTest::qWait(1500);
        QCOMPARE(controller->state(), ConnectionController::Disconnected);
        // No profile was requested for server 1 at all.
        QVERIFY(sim->requests("/api/v2/keys/own/").empty());
        QCOMPARE(controller->timeConnected(), 0);
        QVERIFY(!openvpnRunning());
    }

    // A second start of the connection object while its openvpn runs is refused; the first
    // process stays ours and answers.
    void secondStartKeepsTheFirstProcess() {
        requireFixture();
        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
        OVPNConnection* openvpn = controller->openvpn();
        QSignalSpy errors(openvpn, &Connection::errorOccurred);
        QSignalSpy bytes(openvpn, &Connection::bytesCountChanged);

        // Starts the connection object directly, bypassing the controller, while its process runs.
        openvpn->connect();
        // The refusal is reported synchronously through exactly one errorOccurred.
        QCOMPARE(errors.count(), 1);
        QVERIFY2(errors.first().at(0).toString().contains("already running"),
                 qPrintable(errors.first().at(0).toString()));
        QCOMPARE(openvpn->currentState(), Connection::Connected);
        QCOMPARE(controller->state(), ConnectionController::Connected);
        // Nor may a new profile replace the one the running process was started with.
        QFile profile(AppSettings::configFileName());
        QVERIFY(profile.open(QIODevice::ReadOnly));
        // The profile bytes the running process was started with, compared again after the refused
        // takeProfile().
        const QByteArray running = profile.readAll();
        profile.close();
        QString why;
        // takeProfile() must return false and fill why while the process runs; the file stays
        // byte-for-byte unchanged.
        QVERIFY(!openvpn->takeProfile(fixture.answer("tcp"), &why));
        QVERIFY2(why.contains("already running"), qPrintable(why));
        QVERIFY(profile.open(QIODevice::ReadOnly));
        QCOMPARE(profile.readAll(), running);
        profile.close();
        // Cleared so only counter updates after both refusals count.
        bytes.clear();
        QTRY_VERIFY_WITH_TIMEOUT(bytes.count() >= 2, 5000); // the management channel is still ours
        QCOMPARE(openvpnCount(), 1);

        controller->disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!openvpnRunning(), 5000);
    }

    void disconnectBeforeTheAnswer() {
        requireFixture();
        // The profile answer is held back 1500 ms, so disconnect() 200 ms after connect() lands
        // while the request is still open.
        sim->setDelay("/api/v2/keys/own/", 1500);
        controller->connect();
        QTest::qWait(200);
        controller->disconnect();
        // Aborting an open request goes straight to Disconnected without passing through
        // Disconnecting.
        QCOMPARE(controller->state(), ConnectionController::Disconnected);
        QCOMPARE(states, (QList<int>{ConnectionController::Connecting,
                                     ConnectionController::Disconnected}));
        // The abort message must appear in exactly two log entries.
        QCOMPARE(logCount("Disconnecting while request executing, aborting request..."), 2);
        // Waits past the 1500 ms delay so a late answer would have had time to start openvpn.
        QTest::qWait(2000);
        QVERIFY(!openvpnRunning());
        QCOMPARE(controller->state(), ConnectionController::Disconnected);
    }

    // Each row gives the HTTP status and body the simulator answers the profile request with, and
    // text the error message shown to the user must contain.
    void failuresReachTheUser_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("service refuses")
            << 403 << QByteArray(R"({"errors":[{"message":"Key expired","reason":"key_expired"}]})")
            << "Key expired";
        // A profile with an up script must be refused before openvpn starts; the test then checks
        // that no process and no profile file remain.
        QTest::newRow("profile asks to run a program")
            << 200 << QByteArray(R"({"data":{"config":{"config_file":"client\nup /bin/sh\n"}}})")
            << "refused";
        QTest::newRow("wrong password") << 200 << QByteArray("%WRONG%") << "OpenVPN stopped";
    }

    void failuresReachTheUser() {
        requireFixture();
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // The %WRONG% row gets the fixture's udp answer built with "wrong", so openvpn starts and
        // the server rejects it; the log check at the end looks for AUTH_FAILED.
        if (body == "%WRONG%")
            body = fixture.answer("udp", "wrong");
        // Only the next profile request gets this status and body.
        sim->failNext("/api/v2/keys/own/", 1, status, body.toStdString());
        QSignalSpy errors(AppCore::instance()->settingsContr(),
                          &SettingsController::connectErrorOccured);
        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 15000);
        QVERIFY(!openvpnRunning());
        QVERIFY(!QFile::exists(AppSettings::configFileName()));
        // Each failure is reported to the user once.
        QCOMPARE(errors.count(), 1);
        const QVariantMap error = errors.first().at(0).toMap();
        QVERIFY2(error.value("message").toString().contains(message),
                 qPrintable(error.value("message").toString()));
        // Only the row expecting an OpenVPN message also needs openvpn's own output, AUTH_FAILED
        // included, in the log.
        if (status == 200 && message.startsWith("OpenVPN")) // why is in the log
            QVERIFY(logCount("openvpn: ") > 0 && logCount("AUTH_FAILED") > 0);
    }

    void tcpServerAndTrafficCounters() {
        requireFixture();
        // A 200 fault serves the fixture's tcp answer in place of the udp template.
        sim->failNext("/api/v2/keys/own/", 1, 200, fixture.answer("tcp").toStdString());
        QSignalSpy bytes(controller->openvpn(), &Connection::bytesCountChanged);
        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(bytes.count() >= 2, 5000); // every second once connected
        // The last update carries a list of exactly two counters; both above zero means traffic
        // was counted through the tunnel.
        const QList<ulong> counters = bytes.last().at(0).value<QList<ulong>>();
        QCOMPARE(counters.size(), 2);
        QVERIFY(counters.at(0) > 0 && counters.at(1) > 0);
        controller->disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 15000);
    }

    void unreachableServerGivesUpAfterFiveWaits() {
        requireFixture();
        // Nothing listens on this port; TCP retries every second, so five reports come quickly.
        QJsonObject answer = QJsonDocument::fromJson(fixture.answer("tcp")).object();
        // QJsonObject values are copies, so the profile is changed at the innermost level and each
        // level is inserted back outward up to answer.
        QJsonObject data = answer.value("data").toObject();
        QJsonObject config = data.value("config").toObject();
        QString profile = config.value("config_file").toString();
        profile.replace(QRegularExpression("remote (\\S+) \\d+"), "remote \\1 1199");
        profile += "\nconnect-retry 1 1\n";
        config.insert("config_file", profile);
        data.insert("config", config);
        answer.insert("data", data);
        sim->failNext("/api/v2/keys/own/", 1, 200, QJsonDocument(answer).toJson().toStdString());

        QSignalSpy errors(AppCore::instance()->settingsContr(),
                          &SettingsController::connectErrorOccured);
        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 30000);
        // At least one error signal, but the message must be exactly the generic one and logged
        // only once.
        QVERIFY(errors.count() >= 1);
        QCOMPARE(errors.first().at(0).toMap().value("message").toString(),
                 QString("Error while connecting to VPN"));
        QCOMPARE(logCount("Error while connecting to VPN"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!openvpnRunning(), 5000);
        QVERIFY(!QFile::exists(AppSettings::configFileName()));
    }

    void killedOpenvpnEndsTheConnection() {
        requireFixture();
        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
        // SIGKILL gives openvpn no chance to exit cleanly, so the controller has to notice the
        // dead process on its own, reset the clock and delete the profile within 10 s.
        QProcess::execute("pkill",
                          {"-KILL", "-f", "openvpn --config " + AppSettings::configFileName()});
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 10000);
        QCOMPARE(controller->timeConnected(), 0);
        QVERIFY(!QFile::exists(AppSettings::configFileName()));
    }

    void repeatedCyclesStartOneProcessEach() {
        requireFixture();
        // Logs and requests are cleared only by init(), so counts accumulate across cycles;
        // matching the cycle number shows one connection log and one profile request per cycle.
        for (int cycle = 1; cycle <= 3; ++cycle) {
            controller->connect();
            QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
            controller->disconnect();
            QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected,
                                      15000);
            QTRY_VERIFY_WITH_TIMEOUT(!openvpnRunning(), 5000);
            QCOMPARE(logCount("OpenVPN connection is connected"), cycle);
            QCOMPARE(int(sim->requests("/api/v2/keys/own/").size()), cycle);
        }
    }

    void connectWhenReadyConnectsOnce() {
        requireFixture();
        // The connection here starts from AppCore::connectWhenReady() rather than from the
        // controller.
        AppCore::instance()->connectWhenReady();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
        controller->disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Disconnected, 15000);
        // Later changes of the selection start nothing by themselves.
        AppCore::instance()->servContr()->selectServer(server(2)->id());
        // Half a second after selecting server 2 it is still Disconnected, with only the single
        // profile request made by connectWhenReady().
        QTest::qWait(500);
        QCOMPARE(controller->state(), ConnectionController::Disconnected);
        QCOMPARE(int(sim->requests("/api/v2/keys/own/").size()), 1);
    }

    void quitWhileConnectedStopsTheTunnelFirst() {
        requireFixture();
        controller->connect();
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ConnectionController::Connected, 30000);
        states.clear();
        QEventLoop loop;
        // Queued to run inside the local loop; the loop returns 0 only if something exits it that
        // way, while the 20 s timer exits it with 2, so a hang fails the comparison instead of
        // blocking.
        QTimer::singleShot(0, AppCore::instance(), &AppCore::quitApplication);
        QTimer::singleShot(20000, &loop, [&loop] { loop.exit(2); });
        QCOMPARE(loop.exec(), 0);
        // Recorded before the loop ended: the tunnel went down as part of quitting.
        QCOMPARE(states, (QList<int>{ConnectionController::Disconnecting,
                                     ConnectionController::Disconnected}));
        QTRY_VERIFY_WITH_TIMEOUT(!openvpnRunning(), 5000);
    }
};

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
