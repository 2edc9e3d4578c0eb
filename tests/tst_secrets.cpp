/*
 * Checks the Secrets redaction helpers against fixed rows. Access codes are masked down to at most
 * half their characters, tokens become a short SHA-256 fingerprint, and JSON bodies, key paths in
 * URLs and text, and the Authorization header are redacted. A final test runs a whole session
 * against the service simulator with every Qt message routed into a captured list. It then scans
 * that list and LogsWriter::savedLogs for any code or token seen during the session. The list is
 * shared with the message handler under a mutex, and the handler is installed before the simulator
 * starts and removed before the scan.
 */
#include "SimFixture.h"
#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "connect/ConnectionController.h"
#include "servers/ServerModel.h"
#include "servers/ServersController.h"
#include "settings/LogsWriter.h"
#include "settings/Secrets.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrl>

namespace {
// Everything the program writes through Qt's message output: its diagnostics and the echo of
// every application log line.
QMutex capturedLock;
// Cleared at the start of the session test, so messages from earlier tests in the same process
// neither cause nor hide a failure.
QStringList captured;

// Type and context are ignored, so every message lands in the list whatever its category or level.
// The lock lets messages from any thread append while the test later takes its copy.
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    QMutexLocker locker(&capturedLock);
    captured << message;
}
} // namespace

// Keeps the simulator started by the session test alive until the test object is destroyed.
class TestSecrets : public QObject {
    Q_OBJECT

    std::unique_ptr<tarn::ServiceSim> sim;

private Q_SLOTS:
    // Set before any test runs, so anything the application derives from these names sees the same
    // values in every test.
    void initTestCase() {
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
    }

    // The rows give the rule by length. Under 4 characters nothing is shown, 4 to 7 show one at
    // each end, 8 to 11 show two, and 12 or more show three. For example, 15 characters give 3 + 9
    // stars + 3.
    void accessCodeMask_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("masked");
        auto row = [](const char* name, const QString& code, const QString& masked) {
            QTest::newRow(name) << code << masked;
        };
        row("empty", "", "");
        row("one character", "1", "*");
        row("three characters show nothing", "123", "***");
        row("four show one at each end", "1234", "1**4");
        row("seven", "1234567", "1*****7");
        row("eight show two at each end", "12345678", "12****78");
        row("twelve show three at each end", "123456789012", "123******012");
        row("a service code", "123456789012345", "123*********345");
        row("longer still three", "12345678901234567890", "123**************890");
    }

    void accessCodeMask() {
        QFETCH(QString, code);
        QFETCH(QString, masked);
        QCOMPARE(Secrets::maskAccessCode(code), masked);
    }

    // The code is all 'x', so counting 'x' in the result counts exactly the visible characters.
    // For example, length 7 keeps 2 visible, and 2 * 2 <= 7.
    void accessCodeMaskNeverShowsMoreThanHalf() {
        for (int length = 0; length <= 40; ++length) {
            const QString code(length, 'x');
            const QString masked = Secrets::maskAccessCode(code);
            QCOMPARE(masked.size(), length);
            QVERIFY2(masked.count('x') * 2 <= length, qPrintable(masked));
        }
    }

    // An empty token gives an empty string, not a fingerprint. The regex pins the form to the
    // prefix plus four lowercase hex digits. The repeated call checks the result is deterministic,
    // and the appended 'x' checks that one extra character changes it.
    void tokenFingerprint() {
        QCOMPARE(Secrets::tokenFingerprint(QString()), QString());
        // The first 4 hex digits of SHA-256("abc") = ba7816bf...
        QCOMPARE(Secrets::tokenFingerprint("abc"), QString("sha256:ba78"));
        const QString token = "5e0c1a9f3b7d4e2a8c6b1f0d9e8a7b6c";
        const QString print = Secrets::tokenFingerprint(token);
        QVERIFY(QRegularExpression("^sha256:[0-9a-f]{4}$").match(print).hasMatch());
        QCOMPARE(Secrets::tokenFingerprint(token), print);
        QVERIFY(Secrets::tokenFingerprint(token + "x") != print);
    }

    // Key matching ignores case, and 'code' is masked like 'authCode' while 'access' and
    // 'refreshToken' are fingerprinted. Other keys keep their value, and an empty code stays empty
    // rather than turning into stars or a fingerprint.
    void settingValues_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("logged");
        auto row = [](const char* name, const QString& key, const QString& value,
                      const QString& logged) { QTest::newRow(name) << key << value << logged; };
        row("access code", "authCode", "123456789012345", "123*********345");
        row("key name in another case", "AUTHCODE", "123456789012345", "123*********345");
        row("code the pages remember", "code", "111111111111111", "111*********111");
        row("access token", "access", "abc", "sha256:ba78");
        row("refresh token", "refreshToken", "abc", "sha256:ba78");
        row("absent code reads as empty", "authCode", "", "");
        row("other values stay readable", "language", "de", "de");
        row("server number", "currentServer", "12", "12");
    }

    void settingValues() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, logged);
        QCOMPARE(Secrets::loggedSettingValue(key, value), logged);
    }

    // Expected values are built from maskAccessCode and tokenFingerprint themselves, so these rows
    // test which fields get redacted, not the masking rule. The nested device key 'machine1' (8
    // characters) keeps two at each end. A numeric 'code' and a 'key' holding an array of objects
    // stay as they are.
    void jsonBodies_data() {
        // Written with single quotes for legibility.
        auto json = [](QString text) { return text.replace('\'', '"').toUtf8(); };
        const QString code = Secrets::maskAccessCode("123456789012345");
        const QString abc = Secrets::tokenFingerprint("abc");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("redacted");
        QTest::newRow("obtain key")
            << json("{'device':{'key':'machine1','os':'linux'},'key':'123456789012345'}")
            << json("{'device':{'key':'ma****e1','os':'linux'},'key':'" + code + "'}");
        QTest::newRow("refresh") << json("{'refresh':'abc'}") << json("{'refresh':'" + abc + "'}");
        QTest::newRow("tokens inside data")
            << json("{'data':{'access':'abc','refresh':'abc'}}")
            << json("{'data':{'access':'" + abc + "','refresh':'" + abc + "'}}");
        QTest::newRow("top-level array")
            << json("[{'token':'abc'}]") << json("[{'token':'" + abc + "'}]");
        QTest::newRow("numeric error code stays")
            << json("{'code':1001,'detail':'x'}") << json("{'code':1001,'detail':'x'}");
        QTest::newRow("error message under key stays")
            << json("{'errors':[{'state':{'key':[{'message':'m','reason':'r'}]}}]}")
            << json("{'errors':[{'state':{'key':[{'message':'m','reason':'r'}]}}]}");
        // Text that does not parse as JSON comes back byte for byte, as does an empty body.
        QTest::newRow("not JSON stays")
            << QByteArray("<html>502</html>") << QByteArray("<html>502</html>");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void jsonBodies() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, redacted);
        QCOMPARE(Secrets::redactJson(body), redacted);
    }

    // Only the segment after /keys/ or /keys/own/ is masked. The rest of the address, a query
    // string and the free text around a quoted address stay verbatim.
    void keyPaths_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("redacted");
        QTest::newRow("key information") << "https://h:1/api/v2/keys/123456789012345/retrieve/"
                                         << "https://h:1/api/v2/keys/123*********345/retrieve/";
        QTest::newRow("profile") << "https://h:1/api/v2/keys/own/123456789012345/connect/openvpn/"
                                 << "https://h:1/api/v2/keys/own/123*********345/connect/openvpn/";
        QTest::newRow("other paths stay") << "https://h:1/api/v2/servers/list/?ways=openvpn"
                                          << "https://h:1/api/v2/servers/list/?ways=openvpn";
        QTest::newRow("network error quoting the address")
            << "Error transferring https://h/api/v2/keys/123456789012345/retrieve/ - server "
               "replied: Not Found"
            << "Error transferring https://h/api/v2/keys/123*********345/retrieve/ - server "
               "replied: Not Found";
    }

    void keyPaths() {
        QFETCH(QString, text);
        QFETCH(QString, redacted);
        QCOMPARE(Secrets::redactKeyPaths(text), redacted);
    }

    // Same masking through the QUrl overload; the IP host and explicit port survive unchanged.
    void requestUrl() {
        const QUrl url("https://127.0.0.1:8443/api/v2/keys/own/123456789012345/connect/openvpn/");
        QCOMPARE(
            Secrets::redactUrl(url),
            QString("https://127.0.0.1:8443/api/v2/keys/own/123*********345/connect/openvpn/"));
    }

    // Only the part after 'Bearer ' is fingerprinted, and an empty header stays empty.
    void authorizationHeader() {
        QCOMPARE(Secrets::redactAuthorization("Bearer abc"), QByteArray("Bearer sha256:ba78"));
        QCOMPARE(Secrets::redactAuthorization(QByteArray()), QByteArray());
    }

    // A whole session against the simulator: login with a known code, a token refresh, a
    // refused profile request with the bearer token and a failed key lookup. Neither the
    // application log nor the diagnostics output may then hold the code or a token.
    void sessionLeavesNoSecretInTheOutput() {
        // Turns on every tarn.* category, so debug lines that would otherwise be filtered out
        // reach the handler and get scanned.
        QLoggingCategory::setFilterRules("tarn.*=true");
        captured.clear();
        LogsWriter::savedLogs.clear();
        // Installed before the simulator and the application start, so their first messages are
        // captured too.
        qInstallMessageHandler(captureMessage);
        sim = startSim();
        // The probe is replaced with one that always reports connectivity.
        SettingsController::setConnectivityProbe([] { return true; });
        const QString code = tarn::ServiceSim::demoCode;

        SettingsController* session = AppCore::instance()->settingsContr();
        ServerModel* servers = AppCore::instance()->servContr()->serverModel();
        // The server list must load first, because selectServer later takes the row at index 0.
        QTRY_VERIFY_WITH_TIMEOUT(servers->rowCount() > 0, 10000);
        session->auth(code);
        QTRY_VERIFY_WITH_TIMEOUT(session->isAuth(), 10000);
        // The code and the first token pair are recorded now, before the refresh replaces them.
        QStringList secrets{code, session->tokenInfo().access, session->tokenInfo().refresh};

        // refreshToken is called by name through the meta-object system; the returned bool only
        // says the call was made. The wait ends once the access token differs from every secret
        // seen so far.
        QVERIFY(QMetaObject::invokeMethod(session, "refreshToken"));
        QTRY_VERIFY_WITH_TIMEOUT(!secrets.contains(session->tokenInfo().access), 10000);
        secrets << session->tokenInfo().access << session->tokenInfo().refresh;

        // Refused, so no tunnel starts.
        sim->failNext("/api/v2/keys/own/", 1, 403,
                      tarn::ServiceSim::errorsBody("Your code has expired", "key_expired"));
        // The spy exists before connect() is called, so the single refusal signal cannot be
        // missed.
        QSignalSpy refused(session, &SettingsController::connectErrorOccured);
        AppCore::instance()->servContr()->selectServer(
            servers->data(servers->index(0), ServerModel::IdRole).toInt());
        AppCore::instance()->connectContr()->connect();
        QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 10000);
        // Exactly one profile request is expected. Its header minus the 7 characters of 'Bearer '
        // is the token the client really sent, kept in case it differs from those read from
        // tokenInfo.
        const auto profileRequests = sim->requests("/api/v2/keys/own/");
        QCOMPARE(int(profileRequests.size()), 1);
        const QString bearer = QString::fromStdString(profileRequests[0].header("Authorization"));
        QVERIFY(bearer.startsWith("Bearer "));
        secrets << bearer.mid(7);

        // A lookup that fails with a plain HTTP error: Qt's error text quotes the address.
        session->logout();
        const std::string keyInfo =
            "/api/v2/keys/" + std::string(tarn::ServiceSim::demoCode) + "/retrieve/";
        // After logout, the next login's key lookup fails once with 404. The wait for at least two
        // recorded lookups makes sure the failed lookup has been requested before the handler is
        // removed.
        sim->failNext(keyInfo, 1, 404, "not here");
        session->auth(code);
        QTRY_VERIFY_WITH_TIMEOUT(session->isAuth(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(sim->requests(keyInfo).size() >= 2, 10000);
        // Removed before the copy, so nothing appends while the list is scanned.
        qInstallMessageHandler(nullptr);

        // Empty strings are dropped because every line contains one. The code plus two token pairs
        // gives at least five.
        secrets.removeAll(QString());
        QVERIFY(secrets.size() >= 5);
        // The copy is taken under the same lock the handler uses.
        const QStringList output = [] {
            QMutexLocker locker(&capturedLock);
            return captured;
        }();
        // Every line that gives a secret away, the secret itself shown by its place in the list.
        QStringList leaks;
        // A hit is reported with the secret replaced by its index, e.g. '<secret 0>' for the code,
        // so a failure names the leaked secret without printing it.
        auto findLeaks = [&](const QString& where, const QStringList& lines) {
            for (const QString& line : lines) {
                for (int i = 0; i < secrets.size(); ++i) {
                    if (line.contains(secrets.at(i)))
                        leaks << where + ": " +
                                     QString(line).replace(secrets.at(i),
                                                           QString("<secret %1>").arg(i));
                }
            }
        };
        findLeaks("output", output);
        findLeaks("log", LogsWriter::savedLogs);
        QVERIFY2(leaks.isEmpty(), qPrintable("\n" + leaks.join('\n')));

        // The lines themselves are all still there, with their secrets masked.
        const QString masked = Secrets::maskAccessCode(code);
        // These checks show the redaction kept the lines rather than dropping them. Settings
        // writes and reads, the bearer header, the refresh and login bodies, both key paths and
        // Qt's error text must all appear in masked form.
        const QString log = LogsWriter::savedLogs.join(QString());
        const QString allOutput = output.join('\n');
        QVERIFY(log.contains("Setting param:authCode, value:" + masked));
        QVERIFY(log.contains("Retrieving param:authCode, value:" + masked));
        QVERIFY(allOutput.contains("Bearer sha256:"));
        QVERIFY(allOutput.contains("{\"refresh\":\"sha256:"));
        QVERIFY(allOutput.contains("\"key\":\"" + masked + "\""));
        QVERIFY(allOutput.contains("/keys/" + masked + "/retrieve/"));
        QVERIFY(allOutput.contains("/keys/own/" + masked + "/connect/openvpn/"));
        QVERIFY(allOutput.contains("server replied: Not Found"));
    }
};

QTEST_MAIN(TestSecrets)
#include "tst_secrets.moc"
