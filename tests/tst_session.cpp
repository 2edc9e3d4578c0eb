/*
 * Drives SettingsController, the application's session, against a simulated service
 * (tarn::ServiceSim) and checks both the session's state and the requests the simulation recorded.
 * Each test function either uses the controller that AppCore creates or builds its own through
 * startController, which first empties the saved log and the request record so later checks see
 * only that case. A test-owned flag feeds the connectivity probe that every controller polls. init
 * resets that flag, the simulation's faults and the stored "authCode" before each function. Log
 * checks read LogsWriter::savedLogs with the prefix up to " => " removed.
 */
#include "SimFixture.h"
#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "servers/ServerModel.h"
#include "servers/ServersController.h"
#include "servers/VpnServer.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>

namespace {
// Keeps only the message of each saved entry: the text after the first " => ", with the entry's
// last two characters dropped, so checks can compare plain message strings.
QStringList logMessages() {
    QStringList messages;
    for (const QString& entry : qAsConst(LogsWriter::savedLogs))
        messages << entry.section(" => ", 1).chopped(2);
    return messages;
}

// True when `expected` occur in this order (not necessarily adjacent) in the log.
bool logContainsInOrder(const QStringList& expected) {
    // Each expected message is searched for from just past the previous match, so a message listed
    // twice needs two log lines. Example: the log [A, B, A] with expected [A, A] matches at 0,
    // then at 2, and passes; expected [B, B] matches at 1, then finds nothing from 2 on, and
    // fails.
    const QStringList messages = logMessages();
    int at = 0;
    for (const QString& message : expected) {
        at = messages.indexOf(message, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

// Counts the requests to one endpoint that the simulation recorded since its record was last
// cleared.
int countOf(const tarn::ServiceSim& sim, const char* endpoint) {
    return int(sim.requests(endpoint).size());
}
} // namespace

// The functions share one simulation and the online flag, and QtTest runs them in declaration
// order. The first function creates AppCore; every later one finds that controller still running
// and polling the same probe.
class TestSession : public QObject {
    Q_OBJECT

    std::unique_ptr<tarn::ServiceSim> sim;
    // Read by the probe set in initTestCase, which every controller polls. To make only one
    // controller see the machine offline, a test sets it false just while constructing that
    // controller and sets it back right after.
    bool online = true;

    // The new controller is parented to the test object. Callers delete it themselves at the end
    // of their case.
    SettingsController* startController() {
        LogsWriter::savedLogs.clear();
        sim->clearRequests();
        return new SettingsController(this);
    }

    static QVariantMap lastAuthError(const QSignalSpy& spy) {
        return spy.last().at(0).value<QVariant>().toMap();
    }

private Q_SLOTS:
    // The organization and application names decide where QSettings keeps "authCode" and
    // "currentServer", so they are set before any setting is read.
    void initTestCase() {
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        sim = startSim();
        SettingsController::setConnectivityProbe([this] { return online; });
    }

    // QtTest calls this before every test function. Removing "authCode" keeps a code stored by one
    // case from logging in the next case's controller as it starts.
    void init() {
        online = true;
        sim->clearFaults();
        QSettings().remove("authCode");
    }

    // Runs first, so the application is created inside the spy's constructor call and its loaded
    // signal cannot be missed; every wait allows 10 s for the simulated replies.
    void startUpOnlineWithoutCode() {
        // The application's own controller starts the session as soon as it exists.
        QSignalSpy loaded(AppCore::instance(), &AppCore::loaded);
        SettingsController* session = AppCore::instance()->settingsContr();
        ServerModel* model = AppCore::instance()->servContr()->serverModel();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!session->ipInfo()->currentIP().isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(session->currentTime().isValid(), 10000);

        // The model holds one row per server the simulation lists, and the simulation reports the
        // caller's address as 127.0.0.1.
        QCOMPARE(model->rowCount(), int(sim->servers().size()));
        QCOMPARE(session->ipInfo()->currentIP(), QString("127.0.0.1"));
        QVERIFY(qAbs(session->currentTime().secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(logContainsInOrder({"Sending ip info request", "Sending server time request"}));
        QVERIFY(logMessages().contains("Server list received"));
        QVERIFY(logMessages().contains("Ip info received"));
        QVERIFY(logMessages().contains("Server time received"));
        QVERIFY(logMessages().contains(
            "Access and refresh token received through obtain token request"));
        // With no stored code the session holds device tokens only and is not authenticated.
        QCOMPARE(session->tokenInfo().kind, int(TokenInfo::Device));
        QVERIFY(!session->tokenInfo().access.isEmpty());
        QVERIFY(!session->isAuth());

        // The list's recommended server is selected and remembered.
        VpnServer* selected = AppCore::instance()->servContr()->selectedServer();
        QVERIFY(selected);
        QVERIFY(selected->isDefault());
        QCOMPARE(QSettings().value("currentServer").toInt(), selected->id());

        // What went over the wire.
        const auto list = sim->requests("/api/v2/servers/list/");
        // The list is asked for once, restricted to the "openvpn" way through the query string.
        QCOMPARE(int(list.size()), 1);
        QCOMPARE(QString::fromStdString(list[0].query), QString("ways=openvpn"));
        const auto device = sim->requests("/api/v2/token/obtain/device/");
        QCOMPARE(int(device.size()), 1);
        const QJsonObject body =
            QJsonDocument::fromJson(QByteArray::fromStdString(device[0].body)).object();
        QCOMPARE(body.value("device").toObject().value("os").toString(), QString("linux"));
        QCOMPARE(body.value("device").toObject().value("application_type").toString(),
                 QString("native-application"));
        // The device token request is the first token exchange, so it goes out without an
        // Authorization header.
        QVERIFY(!device[0].hasHeader("Authorization"));

        // A second list adds nothing already known.
        const int rows = model->rowCount();
        // Back online: the list is asked for again.
        session->setIsOnline(false);
        // Setting this controller offline and back online by hand makes it fetch the list again;
        // the 300 ms that follow let the second reply be applied before the rows are counted.
        session->setIsOnline(true);
        QTRY_COMPARE_WITH_TIMEOUT(countOf(*sim, "/api/v2/servers/list/"), 2, 10000);
        QTest::qWait(300);
        QCOMPARE(model->rowCount(), rows);
    }

    // Waits for device tokens first, so the login starts from a running session, then clears the
    // log so the order check sees only the login's own messages.
    void loginSucceeds() {
        SettingsController* session = startController();
        QTRY_COMPARE_WITH_TIMEOUT(session->tokenInfo().kind, int(TokenInfo::Device), 10000);
        LogsWriter::savedLogs.clear();
        QSignalSpy authChanged(session, &SettingsController::isAuthChanged);
        session->auth(tarn::ServiceSim::demoCode);
        QTRY_VERIFY_WITH_TIMEOUT(session->isAuth(), 10000);

        // One successful login changes isAuth exactly once.
        QCOMPARE(authChanged.count(), 1);
        QVERIFY(logContainsInOrder({"Authenticating",
                                    "Access and refresh token received through obtain key request",
                                    "Authenticated", "Key info received"}));
        QCOMPARE(session->tokenInfo().kind, int(TokenInfo::AccessCode));
        QCOMPARE(QSettings().value("authCode").toString(), QString(tarn::ServiceSim::demoCode));
        CodeInfo* code = session->currentCode();
        // The simulation answers the demo code with key id 1001, active. The validity text counts
        // the remaining whole days, and either of the two neighbouring day counts is accepted.
        QCOMPARE(code->id(), 1001);
        QVERIFY(code->isActive());
        QVERIFY(code->validTill().startsWith("29 day(s)") ||
                code->validTill().startsWith("30 day(s)"));

        const auto logins = sim->requests("/api/v2/token/obtain/key/");
        QCOMPARE(int(logins.size()), 1);
        const QJsonObject body =
            QJsonDocument::fromJson(QByteArray::fromStdString(logins[0].body)).object();
        // The login body carries exactly two members, the device description and the key.
        QCOMPARE(body.keys(), (QStringList{"device", "key"}));
        QCOMPARE(body.value("key").toString(), QString(tarn::ServiceSim::demoCode));
        const auto keyInfo = sim->requests("/api/v2/keys/123456789012345/retrieve/");
        QCOMPARE(int(keyInfo.size()), 1);
        // The key info request is sent form-encoded.
        QCOMPARE(headerOf(keyInfo[0], "Content-Type"),
                 QByteArray("application/x-www-form-urlencoded"));

        // A second successful login while logged in only renews the tokens.
        const QString before = session->tokenInfo().access;
        // While logged in, a second login with the same code only renews the access token. After
        // 300 ms of quiet the key info count is still 1, so no second retrieval followed.
        session->auth(tarn::ServiceSim::demoCode);
        QTRY_VERIFY_WITH_TIMEOUT(session->tokenInfo().access != before, 10000);
        QTest::qWait(300);
        QCOMPARE(int(sim->requests("/api/v2/keys/123456789012345/retrieve/").size()), 1);

        // Logout keeps the tokens but forgets the code.
        const QString tokens = session->tokenInfo().access;
        // Logout takes effect at once, since the state is checked right after the call. The kind
        // drops back to Device while the access token string stays the same. The stored code
        // becomes empty, and an ip info request is logged after "Logout".
        session->logout();
        QVERIFY(!session->isAuth());
        QCOMPARE(session->tokenInfo().kind, int(TokenInfo::Device));
        QCOMPARE(session->tokenInfo().access, tokens);
        QCOMPARE(QSettings().value("authCode").toString(), QString());
        QVERIFY(logContainsInOrder({"Logout", "Sending ip info request"}));
        delete session;
    }

    // A stored code takes the place of the device token request at start, and the simulation gives
    // this code id 1002.
    void storedCodeLogsInAtStart() {
        QSettings().setValue("authCode", "111111111111111");
        SettingsController* session = startController();
        QTRY_VERIFY_WITH_TIMEOUT(session->isAuth(), 10000);
        QCOMPARE(countOf(*sim, "/api/v2/token/obtain/device/"), 0);
        QCOMPARE(session->currentCode()->id(), 1002);
        delete session;
    }

    // A login with the stored code that the service fails without saying why (an error page,
    // nobody listening, no answer) is tried again and then given up, so the splash has an event
    // to move on with; the stored code stays for the next start.
    void logonWithoutReachingTheService_data() {
        QTest::addColumn<QString>("endpoint"); // the exchange that fails
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("atStart"); // else on coming back online
        const QString key = "/api/v2/token/obtain/key/";
        const QString keyInfo = "/api/v2/keys/123456789012345/retrieve/";
        // gaveUp is true once failures reach SettingsController::logonAttempts. For the row
        // failing twice, with logonAttempts above 2, the next attempt is answered and the session
        // logs in with no error. That gives failures + 1 = 3 key requests. The refused and
        // time-out rows start offline and begin the login through setIsOnline instead.
        QTest::newRow("HTTP 500, empty body") << key << "500" << 3 << true;
        QTest::newRow("HTTP 500 twice, then logged in") << key << "500" << 2 << true;
        QTest::newRow("connection refused") << key << "refused" << 3 << false;
        QTest::newRow("time-out") << key << "timeout" << 3 << false;
        // Key info keeps repeating by itself, so a later answer still logs in.
        QTest::newRow("key info HTTP 500, later answered") << keyInfo << "500" << 3 << true;
    }

    // The scope guard puts TARN_API_URL back on every exit, including the early return of a failed
    // check, so the refused row cannot leave later cases pointing at the closed port.
    void logonWithoutReachingTheService() {
        QFETCH(QString, endpoint);
        QFETCH(QString, fault);
        QFETCH(int, failures);
        QFETCH(bool, atStart);
        const std::string path = endpoint.toStdString();
        const bool gaveUp = failures >= SettingsController::logonAttempts;
        const bool loginFails = endpoint == "/api/v2/token/obtain/key/";
        const QByteArray simUrl = qgetenv("TARN_API_URL");
        const auto restoreUrl = qScopeGuard([&] { qputenv("TARN_API_URL", simUrl); });
        // Created before the code is stored, so the application's own session does not log in.
        AppCore::instance();

        QSettings().setValue("authCode", tarn::ServiceSim::demoCode);
        // "500" answers the next `failures` requests with status 500 and an empty body. "timeout"
        // delays every reply by 3 s, which the 500 ms request timeout set below turns into
        // failures. "refused" points the session at a port nothing listens on.
        if (fault == "500")
            sim->failNext(path, failures, 500, "");
        else if (fault == "timeout")
            sim->setDelay(path, 3000);
        else if (fault == "refused")
            qputenv("TARN_API_URL", "https://127.0.0.1:9/"); // kept closed, as by the test runner
        // The probe answers atStart only while this controller is built, so rows with atStart
        // false start offline, and their login begins with the explicit setIsOnline(true) below.
        online = atStart;
        std::unique_ptr<SettingsController> session(startController());
        online = true; // only this controller saw the machine offline
        QSignalSpy errors(session.get(), &SettingsController::authErrorOccured);
        QSignalSpy authChanged(session.get(), &SettingsController::isAuthChanged);
        if (!atStart) {
            // 500 ms is below the simulated 3 s delay, so each timed-out attempt fails quickly and
            // all attempts fit inside the 20 s wait.
            session->setRequestTimeout(500);
            session->setIsOnline(true);
        }

        // Having given up, the controller emits authErrorOccured exactly once with a fixed text.
        // It has logged one "Auth error occured" per attempt and keeps the stored code for the
        // next start.
        if (gaveUp) {
            QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 20000);
            QCOMPARE(errors.first().at(0).value<QVariant>().toString(),
                     QString("Could not reach the service to log in. Please check your "
                             "connection and try again."));
            QCOMPARE(logMessages().count("Auth error occured"), SettingsController::logonAttempts);
            QVERIFY(logMessages().contains(
                "Login with the stored code failed 3 times, going on without it"));
            QVERIFY(!session->isAuth());
            QCOMPARE(QSettings().value("authCode").toString(), QString(tarn::ServiceSim::demoCode));
            // The service comes back.
            qputenv("TARN_API_URL", simUrl);
            // With the URL restored and the faults cleared, the blocks below see how the session
            // behaves once the service answers again.
            sim->clearFaults();
        }

        if (gaveUp && loginFails) {
            // The session goes on with device tokens, and does not log in again by itself.
            QTRY_COMPARE_WITH_TIMEOUT(session->tokenInfo().kind, int(TokenInfo::Device), 10000);
            // For 2.3 s with the service answering, no new login starts by itself. The refused
            // row's attempts never reached the simulation, so its count is not compared.
            QTest::qWait(2300);
            if (fault != "refused")
                QCOMPARE(countOf(*sim, "/api/v2/token/obtain/key/"),
                         SettingsController::logonAttempts);
            QVERIFY(!session->isAuth());
            QCOMPARE(errors.count(), 1);
        } else {
            // Otherwise the session ends up logged in, whether at once, after retries, or once key
            // info answers. Example: the key info row counts one key request and one auth error,
            // yet still ends authenticated.
            QTRY_VERIFY_WITH_TIMEOUT(session->isAuth(), 20000);
            QCOMPARE(authChanged.count(), 1);
            QCOMPARE(session->tokenInfo().kind, int(TokenInfo::AccessCode));
            QCOMPARE(errors.count(), gaveUp ? 1 : 0);
            QCOMPARE(countOf(*sim, "/api/v2/token/obtain/key/"), loginFails ? failures + 1 : 1);
        }
    }

    // Rows with a text expect exactly that error text. Rows with a map expect an error map whose
    // errorReason matches and whose responceCode equals status; status is read only for those
    // rows.
    void loginFailures_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariant>("expected"); // a text, or a map's errorReason
        QTest::addColumn<int>("status");
        QTest::newRow("empty code") << "" << QVariant("Auth code is empty") << 0;
        QTest::newRow("expired code")
            << "500000000000001" << QVariant("The code is incorrect or has expired") << 0;
        QTest::newRow("not activated")
            << "444444444444444" << QVariant("The code is incorrect or has expired") << 0;
        QTest::newRow("connection limit")
            << "600000000000001" << QVariant(QVariantMap{{"errorReason", "connections_limit"}})
            << 403;
        QTest::newRow("unknown code")
            << "999999999999999" << QVariant(QVariantMap{{"errorReason", "key_not_found"}}) << 400;
    }

    void loginFailures() {
        QFETCH(QString, code);
        QFETCH(QVariant, expected);
        QFETCH(int, status);
        SettingsController* session = startController();
        QTRY_COMPARE_WITH_TIMEOUT(session->tokenInfo().kind, int(TokenInfo::Device), 10000);
        sim->clearRequests();
        LogsWriter::savedLogs.clear();
        QSignalSpy errors(session, &SettingsController::authErrorOccured);
        session->auth(code);
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
        const QVariant error = errors.first().at(0).value<QVariant>();
        // The error's type decides the check. It is plain text for failures the controller words
        // itself, or a map carrying the service's reason, status and message.
        if (expected.type() == QVariant::String) {
            QCOMPARE(error.toString(), expected.toString());
        } else {
            const QVariantMap map = error.toMap();
            QCOMPARE(map.value("errorReason"), expected.toMap().value("errorReason"));
            QCOMPARE(map.value("responceCode").toInt(), status);
            QVERIFY(!map.value("message").toString().isEmpty());
            QVERIFY(logMessages().contains("Auth error occured"));
        }
        QVERIFY(!session->isAuth());
        // An empty code is refused before any request is sent.
        if (code.isEmpty())
            QCOMPARE(int(sim->requests().size()), 0);
        // A failed login is never repeated by itself.
        QTest::qWait(2300);
        // After 2.3 s of quiet the key request count is still one, or zero for the empty code, and
        // the failed login stored no "authCode".
        QCOMPARE(countOf(*sim, "/api/v2/token/obtain/key/"), code.isEmpty() ? 0 : 1);
        QCOMPARE(QSettings().value("authCode").toString(), QString());
        delete session;
    }

    // refreshToken is called by name through the meta-object. The refresh body must carry the
    // refresh token held before the call, and the access token must change.
    void refresh() {
        SettingsController* session = startController();
        QTRY_COMPARE_WITH_TIMEOUT(session->tokenInfo().kind, int(TokenInfo::Device), 10000);
        const QString access = session->tokenInfo().access;
        const QString refresh = session->tokenInfo().refresh;
        QMetaObject::invokeMethod(session, "refreshToken");
        QTRY_VERIFY_WITH_TIMEOUT(session->tokenInfo().access != access, 10000);
        QVERIFY(logMessages().contains("Sending refresh token request"));
        QVERIFY(logMessages().contains(
            "Access and refresh token received through refresh key request"));
        const auto sent = sim->requests("/api/v2/token/refresh/");
        QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(sent[0].body))
                     .object()
                     .value("refresh")
                     .toString(),
                 refresh);

        // A reply without "refresh" leaves none, and then nothing more is sent.
        sim->failNext("/api/v2/token/refresh/", 1, 200, R"({"access":"only-access"})");
        // The short reply sets access to "only-access" and empties refresh. With no refresh token
        // left, the third call sends nothing, so the count stays at 2.
        QMetaObject::invokeMethod(session, "refreshToken");
        QTRY_COMPARE_WITH_TIMEOUT(session->tokenInfo().access, QString("only-access"), 10000);
        QVERIFY(session->tokenInfo().refresh.isEmpty());
        QMetaObject::invokeMethod(session, "refreshToken");
        QCOMPARE(countOf(*sim, "/api/v2/token/refresh/"), 2);
        delete session;
    }

    // Built while the probe says offline, the controller reports offline and sends nothing for 300
    // ms.
    void offlineStartThenReconnect() {
        online = false;
        SettingsController* session = startController();
        online = true; // only this controller saw the machine offline
        QVERIFY(!session->isOnline());
        QTest::qWait(300);
        QCOMPARE(int(sim->requests().size()), 0);

        QSignalSpy onlineChanged(session, &SettingsController::isOnlineChanged);
        QTRY_COMPARE_WITH_TIMEOUT(onlineChanged.count(), 1, 5000); // the 2500 ms poll
        // Once the probe reports online, the session starts as if from scratch. It asks for device
        // tokens, then the server list, then at least one ip lookup, which may be repeated.
        QTRY_COMPARE_WITH_TIMEOUT(countOf(*sim, "/api/v2/token/obtain/device/"), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(countOf(*sim, "/api/v2/servers/list/"), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(countOf(*sim, "/api/v2/service-info/ip/detector/") >= 1, 10000);

        // Going offline again sends nothing.
        sim->clearRequests();
        session->setIsOnline(false);
        QTest::qWait(200);
        QCOMPARE(int(sim->requests().size()), 0);
        delete session;
    }

    // A return online fetches the list again; locations already held cost nothing, so the log
    // keeps what happened instead of a line or two per location.
    void repeatedListBuildsNoDuplicates() {
        // The rows are counted in the application's server model, which already holds the first
        // list's locations.
        SettingsController* session = startController();
        ServerModel* model = AppCore::instance()->servContr()->serverModel();
        QTRY_VERIFY_WITH_TIMEOUT(logMessages().contains("Server list received"), 10000);
        const int held = model->rowCount();
        QVERIFY(held > 0);
        LogsWriter::savedLogs.clear();
        sim->clearRequests();
        session->setIsOnline(false);
        session->setIsOnline(true);
        QTRY_COMPARE_WITH_TIMEOUT(logMessages().count("Server list received"), 1, 10000);
        QCOMPARE(model->rowCount(), held);
        const QStringList messages = logMessages();
        // No log line contains "config param" during the second list, and the row count is
        // unchanged.
        QCOMPARE(messages.filter("config param").size(), 0);
        delete session;
    }

    // Starts logged in through the stored demo code.
    void returningOnlineWhileLoggedInTakesDeviceTokens() {
        QSettings().setValue("authCode", tarn::ServiceSim::demoCode);
        SettingsController* session = startController();
        QTRY_VERIFY_WITH_TIMEOUT(session->isAuth(), 10000);
        // Only this controller goes offline and back: the application's own controller polls
        // the same probe and must not join in.
        session->setIsOnline(false);
        session->setIsOnline(true);
        // After the return online the token kind is Device again, yet isAuth stays true.
        QTRY_COMPARE_WITH_TIMEOUT(session->tokenInfo().kind, int(TokenInfo::Device), 10000);
        QVERIFY(session->isAuth());
        delete session;
    }

    void badRepliesAreSurvived() {
        SettingsController* session = startController();
        QTRY_COMPARE_WITH_TIMEOUT(session->tokenInfo().kind, int(TokenInfo::Device), 10000);
        const QString ip = session->ipInfo()->currentIP();
        const QDateTime time = session->currentTime();

        // Wrong shapes and non-200 replies keep the last good values.
        sim->failNext("/api/v2/service-info/ip/detector/", 1, 200, R"({"data":{"ip":"10.1.2.3"}})");
        // A 200 ip reply without a country updates the ip and leaves the country empty. A time
        // reply with status 202 is ignored, so 300 ms later the time still equals the value read
        // before.
        sim->failNext("/api/v2/service-info/timer/now/", 1, 202,
                      R"({"data":{"now":"2001-01-01T00:00:00.000Z"}})");
        session->check();
        QTRY_COMPARE_WITH_TIMEOUT(session->ipInfo()->currentIP(), QString("10.1.2.3"), 10000);
        QVERIFY(session->ipInfo()->currentCountry().isEmpty());
        QTest::qWait(300);
        QCOMPARE(session->currentTime(), time);

        // Second round: a malformed ip reply, a login reply whose data is an array, and a server
        // list mixing a text id, a bare number, wrong-typed fields and a repeated id 9001. The
        // checks ask only that the list is still logged as received, that the login does not
        // count, and that the ip then reads empty.
        sim->sendMalformedNext("/api/v2/service-info/ip/detector/", 1);
        sim->failNext("/api/v2/token/obtain/key/", 1, 200, R"({"data":[]})");
        sim->failNext(
            "/api/v2/servers/list/", 1, 200,
            R"({"data":{"items":[{"id":"x"},7,{"id":9001,"ip":5,"is_default":"yes"},{"id":9001}]}})");
        session->check();
        session->auth("123456789012345");
        // Only this controller goes offline and back: the application's own controller polls
        // the same probe and must not join in.
        session->setIsOnline(false);
        session->setIsOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(logMessages().count("Server list received") >= 1, 10000);
        QTest::qWait(300);
        QVERIFY(!session->isAuth());
        QCOMPARE(session->ipInfo()->currentIP(), QString());
        Q_UNUSED(ip);
        delete session;
    }

    // The connect request is filled in by hand with a token the simulation rejects. The 401
    // arrives through connectErrorOccured as a map with the status and a non-empty message.
    void connectRequestUnauthorized() {
        SettingsController* session = startController();
        QTRY_COMPARE_WITH_TIMEOUT(session->tokenInfo().kind, int(TokenInfo::Device), 10000);
        QSignalSpy errors(session, &SettingsController::connectErrorOccured);
        Requests::PostRequest& connect = session->connectRequest();
        connect.setUrl(connect.urlTemplate().arg(tarn::ServiceSim::demoCode));
        connect.setToken("stale-token");
        connect.setBodyMember("server", 1);
        connect.send();
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
        const QVariantMap error = errors.first().at(0).toMap();
        QCOMPARE(error.value("responceCode").toInt(), 401);
        QVERIFY(!error.value("message").toString().isEmpty());
        // A 401 is an ordinary failure: no refresh, no new login, no repeat.
        QTest::qWait(2300);
        // Over 2.3 s neither a refresh nor a login follows, and the connect URL was requested
        // exactly once.
        QCOMPARE(countOf(*sim, "/api/v2/token/refresh/"), 0);
        QCOMPARE(countOf(*sim, "/api/v2/token/obtain/key/"), 0);
        QCOMPARE(int(sim->requests(connect.url().toStdString()).size()), 1);
        delete session;
    }

    // Traces of the rounding. 3 d 5 h 40 m gives 6 hours, because more than 30 leftover minutes
    // round the hour up, while 29 minutes round down. 23 h 40 m rounds to 24 hours without
    // carrying into a day. 1 h 30 m stays 1 hour, so exactly half an hour does not round up. 30
    // minutes alone round to no hours, and the hour part is then left out.
    void remainingTime_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("3d 5h 40m")
            << qint64(3 * 86400 + 5 * 3600 + 40 * 60) << "3 day(s) 6 hour(s)";
        QTest::newRow("3d 5h 29m")
            << qint64(3 * 86400 + 5 * 3600 + 29 * 60) << "3 day(s) 5 hour(s)";
        QTest::newRow("30 minutes") << qint64(30 * 60) << "0 day(s)";
        QTest::newRow("23h 40m") << qint64(23 * 3600 + 40 * 60) << "0 day(s) 24 hour(s)";
        QTest::newRow("half an hour exactly adds nothing")
            << qint64(3600 + 30 * 60) << "0 day(s) 1 hour(s)";
    }

    void remainingTime() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(CodeInfo::remainingText(seconds), text);
    }

    // Setting the same code twice emits codeChanged once. The second call logs only a read of the
    // stored value, with the value masked. An empty code is stored as an empty value, and the key
    // itself remains.
    void codeSetterReadsFirst() {
        CodeInfo code;
        QSignalSpy changed(&code, &CodeInfo::codeChanged);
        code.setCode("123");
        QCOMPARE(changed.count(), 1);
        LogsWriter::savedLogs.clear();
        code.setCode("123");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(logMessages(), QStringList{"Retrieving param:authCode, value:***"});
        code.setCode(QString());
        QVERIFY(QSettings().contains("authCode"));
        QCOMPARE(QSettings().value("authCode").toString(), QString());
    }
};

// QTEST_MAIN supplies main with an application object. The moc include is needed because
// TestSession declares Q_OBJECT inside this .cpp file.
QTEST_MAIN(TestSession)
#include "tst_session.moc"
