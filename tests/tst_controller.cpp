// The connection controller's state machine against a scripted tunnel, with the profile asked
// for from the service simulator through the real session.
#include "ScriptedConnection.h"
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

#include <QMetaEnum>
#include <QSignalSpy>

namespace {
// Every profile request goes to this path. The simulator counts, delays and fails requests by it,
// and init clears its record, so each count covers one case only.
const char* const profileEndpoint = "/api/v2/keys/own/";

// Uses the enum's meta-object to turn a State value into its key name, so that recorded states
// compare as text such as "Connecting Connected". A value with no key gives an empty string.
QString stateName(int state) {
    return QString::fromLatin1(
        QMetaEnum::fromType<ConnectionController::State>().valueToKey(state));
}
} // namespace

// A failed check in step or play only returns from that function. This macro also returns from the
// calling test slot, so no later check runs on a broken script. The do/while(false) makes it
// usable as a single statement.
#define PLAY(script)                                                                               \
    do {                                                                                           \
        play(script);                                                                              \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

// Each case gets a fresh ConnectionController over a ScriptedConnection, with every state change
// recorded by name. Cleanup puts the program's own controller back into the core.
class TestController : public QObject {
    Q_OBJECT

    std::unique_ptr<tarn::ServiceSim> sim;
    // Becomes a child of controller (connectionIsInjected checks this), so deleting controller in
    // cleanup deletes it too; cleanup only clears the pointer.
    ScriptedConnection* tunnel = nullptr;
    // Parented to the test object but deleted explicitly in cleanup, so every case starts from
    // Disconnected.
    ConnectionController* controller = nullptr;
    // Names of the states in the order stateChanged fired, emptied in init.
    QStringList states;
    // The core's own controller, saved once in initTestCase before init replaces it for each case.
    ConnectionController* programController = nullptr;
    // How many tunnel starts the script has waited for so far. A second "start" step waits for
    // tunnel->starts to reach 2, not 1.
    int startsSeen = 0;
    // timeConnected() at the last "tick"; "carried" checks the clock is not below it after a
    // switch.
    int clockMark = 0;

    static AppCore* core() { return AppCore::instance(); }
    // Rows 0 to 2 are used by the scripts; initTestCase waits until the model holds at least three
    // servers.
    static VpnServer* server(int row) {
        return core()->servContr()->serverModel()->servers().at(row);
    }
    // The session request the profile is fetched with; "settle" and cleanup test whether it is
    // still running.
    static Requests::PostRequest& profileRequest() {
        return core()->settingsContr()->connectRequest();
    }
    int profileRequests() const { return int(sim->requests(profileEndpoint).size()); }

    // One step of a script; a failed check ends the case.
    void step(const QString& what) {
        // Words are split on single spaces: the first word picks the action, and "select" and
        // "asked" read a number from the second, e.g. "asked 2" waits for two profile requests.
        const QStringList words = what.split(' ');
        const QString verb = words.first();
        if (verb == "select") {
            core()->servContr()->selectServer(server(words.at(1).toInt())->id());
        } else if (verb == "connect") {
            controller->connect();
        } else if (verb == "disconnect") {
            controller->disconnect();
        } else if (verb == "slow") { // the service takes its time with the profile
            // A 1000 ms delay keeps the request running long enough for later steps such as
            // "asked", "connect" or "disconnect" to act before the answer arrives.
            sim->setDelay(profileEndpoint, 1000);
        } else if (verb == "refuse") { // the next profile cannot be used
            // The next profile handed to the tunnel is refused with this message; the cases using
            // it expect one error shown and no row for that server in profileRows.
            tunnel->refuseNext = "The server profile was refused: line 2: up";
        } else if (verb == "deny") { // the service refuses the next profile request
            // Only the next single request is answered with a 403 and an error body; later
            // requests succeed again.
            sim->failNext(profileEndpoint, 1, 403,
                          tarn::ServiceSim::errorsBody("Key expired", "key_expired"));
        } else if (verb == "asked") { // the service has received this many profile requests
            // Waits up to 10 s for the count to equal the number, so it also fails if more
            // requests arrive than expected.
            QTRY_COMPARE_WITH_TIMEOUT(profileRequests(), words.at(1).toInt(), 10000);
        } else if (verb == "start") { // the next tunnel has been started
            // Raised before the wait, so the step waits for the next start rather than one already
            // seen.
            ++startsSeen;
            QTRY_COMPARE_WITH_TIMEOUT(tunnel->starts, startsSeen, 10000);
        } else if (verb == "up") {
            tunnel->reportConnected();
        } else if (verb == "tick") {
            // Waits until the clock shows at least 1, then keeps that value for a later "carried".
            QTRY_VERIFY_WITH_TIMEOUT(controller->timeConnected() >= 1, 5000);
            clockMark = controller->timeConnected();
        } else if (verb == "carried") { // the clock went on from before
            QVERIFY(controller->timeConnected() >= clockMark);
        } else if (verb == "fresh") { // the clock starts again from 0
            QCOMPARE(controller->timeConnected(), 0);
        } else if (verb == "stop") { // the tunnel ends as it was asked to
            // "stop" requires that the controller asked for the stop; "dies" below requires the
            // opposite before ending the tunnel.
            QVERIFY(tunnel->stopRequested());
            tunnel->end();
        } else if (verb == "dies") { // the tunnel ends unasked
            QVERIFY(!tunnel->stopRequested());
            tunnel->end();
        } else if (verb == "fails") {
            tunnel->fail("Error while connecting to VPN");
        } else if (verb == "settle") { // no profile answer is on its way any more
            // Lets a case end in Disconnected only once no answer can still arrive and change the
            // state.
            QTRY_VERIFY_WITH_TIMEOUT(!profileRequest().isRunning(), 10000);
        } else {
            // A misspelt step fails the case rather than being skipped silently.
            QFAIL(qPrintable("unknown step " + what));
        }
    }

    // Steps are separated by ", ". The run ends at the first failed step.
    void play(const QString& script) {
        for (const QString& what : script.split(", ")) {
            step(what);
            if (QTest::currentTestFailed())
                return;
            // Checked after every step, so a moment with two tunnels fails the case and names the
            // step that caused it.
            QVERIFY2(tunnel->mostRunning <= 1, qPrintable("two tunnels after " + what));
        }
    }

private Q_SLOTS:
    // Runs once: it fixes the application names, makes the connectivity probe always report
    // success, starts the simulator, logs in with the demo code, and waits up to 15 s each for the
    // login and for three servers.
    void initTestCase() {
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        SettingsController::setConnectivityProbe([] { return true; });
        sim = startSim();
        AppSettings::setParam<QString>("authCode", tarn::ServiceSim::demoCode);
        QTRY_VERIFY_WITH_TIMEOUT(core()->settingsContr()->isAuth(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(core()->servContr()->serverModel()->servers().size() >= 3, 15000);
        programController = core()->connectContr();
    }

    // Runs before each case: it clears faults, recorded requests, logs, states and counters, then
    // builds a new tunnel and controller.
    void init() {
        sim->clearFaults();
        sim->clearRequests();
        LogsWriter::savedLogs.clear();
        states.clear();
        startsSeen = clockMark = 0;
        tunnel = new ScriptedConnection;
        controller = new ConnectionController(tunnel, this);
        // The session's failure handling and Quit reach the controller through the core.
        core()->setConnectContr(controller);
        // Reads the state at the moment of each signal, so the list shows every transition in
        // order, repeats included.
        connect(controller, &ConnectionController::stateChanged, this,
                [this] { states << stateName(controller->state()); });
    }

    // The running request is aborted first so that no answer reaches the next case. The core gets
    // its own controller back before the test's controller is deleted, so the core never points at
    // a deleted object.
    void cleanup() {
        if (profileRequest().isRunning())
            profileRequest().abort();
        core()->setConnectContr(programController);
        delete controller;
        controller = nullptr;
        tunnel = nullptr;
    }

    // The program's controller runs OpenVPN and publishes it for the progress bar; another
    // connection is driven the same way but has no OpenVPN progress to show.
    void connectionIsInjected() {
        // A default-constructed controller makes its own OVPNConnection as a child and uses it as
        // its connection.
        ConnectionController program;
        QVERIFY(program.openvpn());
        QCOMPARE(program.connection(), static_cast<Connection*>(program.openvpn()));
        QCOMPARE(program.openvpn()->parent(), &program);
        // The "openvpn" property, read through the meta-object, must give the same pointer as
        // openvpn().
        QCOMPARE(program.property("openvpn").value<OVPNConnection*>(), program.openvpn());
        // An injected connection is used as given and reparented, but openvpn() stays null.
        QCOMPARE(controller->connection(), static_cast<Connection*>(tunnel));
        QCOMPARE(tunnel->parent(), controller);
        QVERIFY(!controller->openvpn());
    }

    // With no server selected, connect must emit no state and send no request even after 300 ms;
    // the selection of row 0 is restored for later cases.
    void nothingSelectedDoesNothing() {
        core()->servContr()->setSelectedServer(nullptr);
        controller->connect();
        QCOMPARE(states, QStringList());
        QTest::qWait(300);
        QCOMPARE(profileRequests(), 0);
        core()->servContr()->selectServer(server(0)->id());
    }

    // Every transition of the controller, as a script of user actions, service answers and
    // tunnel events. Whatever happens, no more than one tunnel runs at a time, and Disconnected
    // means no tunnel, no server, a clock at 0 that stays there, and nothing more asked for.
    void transitions_data() {
        // Each row is a script plus what must hold after it. profileRows lists rows whose server
        // ids the tunnel received, in order, and connectedRow -1 means the case must end in
        // Disconnected.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expectedStates");
        QTest::addColumn<QString>("profileRows"); // the servers whose profiles the tunnel took
        QTest::addColumn<int>("requests");        // profile requests the service received
        QTest::addColumn<int>("errors");          // errors shown to the user
        QTest::addColumn<int>("connectedRow");    // -1: none

        // Example: select 0, connect, start, up, tick gives "Connecting Connected", a profile for
        // row 0, one request, no error, and row 0 connected.
        QTest::newRow("connect") << "select 0, connect, start, up, tick"
                                 << "Connecting Connected"
                                 << "0" << 1 << 0 << 0;
        QTest::newRow("disconnect while connected")
            << "select 0, connect, start, up, tick, disconnect, stop"
            << "Connecting Connected Disconnecting Disconnected"
            << "0" << 1 << 0 << -1;
        // A second connect to the connected server adds no state and no request.
        QTest::newRow("connect to the connected server") << "select 0, connect, start, up, connect"
                                                         << "Connecting Connected"
                                                         << "0" << 1 << 0 << 0;
        QTest::newRow("switch while connected")
            << "select 0, connect, start, up, tick, select 1, connect, stop, start, up, carried"
            << "Connecting Connected Connecting Connected"
            << "0 1" << 2 << 0 << 1;
        // The second Connecting is not emitted because the state is already Connecting.
        QTest::newRow("switch while the tunnel is being made")
            << "select 0, connect, start, select 1, connect, stop, start, up"
            << "Connecting Connected"
            << "0 1" << 2 << 0 << 1;
        // Two requests are made, but only row 1's profile reaches the tunnel; the first answer is
        // dropped.
        QTest::newRow("switch while the profile is being asked for")
            << "slow, select 0, connect, asked 1, select 1, connect, start, up"
            << "Connecting Connected"
            << "1" << 2 << 0 << 1;
        // Connecting again to the same server while it is asked for sends no second request.
        QTest::newRow("connect again while the profile is being asked for")
            << "slow, select 0, connect, asked 1, connect, start, up"
            << "Connecting Connected"
            << "0" << 1 << 0 << 0;
        // Rows 1 and 2 are chosen before the old tunnel ends; only the last choice is asked for,
        // giving two requests in all.
        QTest::newRow("choose twice while the old tunnel ends")
            << "select 0, connect, start, up, select 1, connect, select 2, connect, stop, start, up"
            << "Connecting Connected Connecting Connected"
            << "0 2" << 2 << 0 << 2;
        // The clock restarts at 0, unlike the switch case where it is carried on.
        QTest::newRow("connect while disconnecting")
            << "select 0, connect, start, up, tick, disconnect, "
               "select 1, connect, stop, start, up, fresh"
            << "Connecting Connected Disconnecting Connecting Connected"
            << "0 1" << 2 << 0 << 1;
        QTest::newRow("disconnect during a switch")
            << "select 0, connect, start, up, tick, select 1, connect, disconnect, stop"
            << "Connecting Connected Connecting Disconnecting Disconnected"
            << "0" << 1 << 0 << -1;
        QTest::newRow("disconnect during a switch while the tunnel is being made")
            << "select 0, connect, start, select 1, connect, disconnect, stop"
            << "Connecting Disconnecting Disconnected"
            << "0" << 1 << 0 << -1;
        // Ends with two requests and one error, going from Connecting straight to Disconnected.
        QTest::newRow("disconnect while a switch asks for the profile")
            << "select 0, connect, start, up, tick, slow, select 1, connect, stop, asked 2, "
               "disconnect, settle"
            << "Connecting Connected Connecting Disconnected"
            << "0" << 2 << 1 << -1;
        QTest::newRow("disconnect before the profile answer")
            << "slow, select 0, connect, asked 1, disconnect, settle"
            << "Connecting Disconnected"
            << "" << 1 << 1 << -1;
        QTest::newRow("disconnect after the answer") << "select 0, connect, start, disconnect, stop"
                                                     << "Connecting Disconnecting Disconnected"
                                                     << "0" << 1 << 0 << -1;
        QTest::newRow("profile refused") << "refuse, select 0, connect, settle"
                                         << "Connecting Disconnected"
                                         << "" << 1 << 1 << -1;
        QTest::newRow("profile refused during a switch")
            << "select 0, connect, start, up, tick, refuse, select 1, connect, stop, settle"
            << "Connecting Connected Connecting Disconnected"
            << "0" << 2 << 1 << -1;
        QTest::newRow("service error") << "deny, select 0, connect, settle"
                                       << "Connecting Disconnected"
                                       << "" << 1 << 1 << -1;
        QTest::newRow("service error during a switch")
            << "select 0, connect, start, up, tick, deny, select 1, connect, stop, settle"
            << "Connecting Connected Connecting Disconnected"
            << "0" << 2 << 1 << -1;
        // A tunnel that ends unasked goes straight to Disconnected, with no Disconnecting and no
        // error shown.
        QTest::newRow("tunnel ends by itself while connected")
            << "select 0, connect, start, up, tick, dies"
            << "Connecting Connected Disconnected"
            << "0" << 1 << 0 << -1;
        QTest::newRow("tunnel ends by itself while being made") << "select 0, connect, start, dies"
                                                                << "Connecting Disconnected"
                                                                << "0" << 1 << 0 << -1;
        QTest::newRow("tunnel gives up") << "select 0, connect, start, fails"
                                         << "Connecting Disconnected"
                                         << "0" << 1 << 1 << -1;
        // After a failed switch, a plain connect to the still-selected row 1 works: three requests
        // in all and a fresh clock.
        QTest::newRow("connect again after a failed switch")
            << "select 0, connect, start, up, tick, refuse, select 1, connect, stop, settle, "
               "connect, start, up, fresh"
            << "Connecting Connected Connecting Disconnected Connecting Connected"
            << "0 1" << 3 << 1 << 1;
    }

    // Plays the row's script, then compares the states, the server ids handed to the tunnel, and
    // the start count, which must match the number of profiles.
    void transitions() {
        QFETCH(QString, script);
        QFETCH(QString, expectedStates);
        QFETCH(QString, profileRows);
        QFETCH(int, requests);
        QFETCH(int, errors);
        QFETCH(int, connectedRow);
        // Counts every connectErrorOccured emitted during the case for the errors column.
        QSignalSpy shown(core()->settingsContr(), &SettingsController::connectErrorOccured);

        PLAY(script);
        QCOMPARE(states.join(' '), expectedStates);
        QStringList ids;
        // SkipEmptyParts turns "" into no ids, and "0 1" into the ids of rows 0 and 1.
        for (const QString& row : profileRows.split(' ', Qt::SkipEmptyParts))
            ids << QString::number(server(row.toInt())->id());
        QCOMPARE(tunnel->profiles, ids);
        QCOMPARE(tunnel->starts, ids.size());

        if (connectedRow >= 0) {
            QCOMPARE(controller->state(), ConnectionController::Connected);
            QCOMPARE(controller->connectedServer(), server(connectedRow));
            QCOMPARE(tunnel->running(), 1);
        } else {
            // Nothing may follow: no tunnel, no request, no counting.
            QTest::qWait(1200);
            QCOMPARE(controller->state(), ConnectionController::Disconnected);
            QCOMPARE(states.join(' '), expectedStates);
            QCOMPARE(controller->connectedServer(), static_cast<VpnServer*>(nullptr));
            QCOMPARE(controller->timeConnected(), 0);
            QCOMPARE(tunnel->running(), 0);
            QCOMPARE(tunnel->starts, ids.size());
        }
        QCOMPARE(profileRequests(), requests);
        QCOMPARE(shown.count(), errors);
    }

    // A stop asked for with no tunnel and no request has nothing to wait for.
    void disconnectWithNothingRunning() {
        controller->disconnect();
        QCOMPARE(controller->state(), ConnectionController::Disconnected);
        QCOMPARE(tunnel->stops, 0);
        PLAY("select 0, connect, start, up, disconnect, stop");
        states.clear();
        controller->disconnect();
        QCOMPARE(states, QStringList());
        QCOMPARE(tunnel->stops, 1);
    }

    // Aborting the request runs the session's failure handling inside the abort; both passes
    // are logged and the state changes once.
    void disconnectBeforeTheAnswerAborts() {
        PLAY("slow, select 0, connect, asked 1, disconnect");
        QCOMPARE(states, (QStringList{"Connecting", "Disconnected"}));
        int logged = 0;
        for (const QString& entry : qAsConst(LogsWriter::savedLogs))
            logged += entry.contains("Disconnecting while request executing, aborting request...");
        QCOMPARE(logged, 2);
    }

    // Quit stops the tunnel first and ends the program once it is down. The application stays
    // marked as quitting afterwards, so this case comes last.
    void quitWhileConnected() {
        PLAY("select 0, connect, start, up");
        states.clear();
        // Polls every 10 ms and ends the tunnel once a stop has been asked for.
        QTimer openvpnObeys; // the tunnel ends soon after it is asked to
        connect(&openvpnObeys, &QTimer::timeout, this, [this] {
            if (tunnel->stopRequested())
                tunnel->end();
        });
        openvpnObeys.start(10);
        QEventLoop loop;
        // The quit call is queued so it runs inside loop.exec(). A 0 result means the loop ended
        // through the quit; the 10 s timer exits with 2 instead.
        QTimer::singleShot(0, core(), &AppCore::quitApplication);
        QTimer::singleShot(10000, &loop, [&loop] { loop.exit(2); });
        QCOMPARE(loop.exec(), 0);
        QCOMPARE(states, (QStringList{"Disconnecting", "Disconnected"}));
        QCOMPARE(tunnel->running(), 0);
        QCOMPARE(tunnel->stops, 1);
    }
};

// Generates main() to run the test slots in order; the .moc include is needed because
// TestController is declared with Q_OBJECT in this .cpp.
QTEST_MAIN(TestController)
#include "tst_controller.moc"
