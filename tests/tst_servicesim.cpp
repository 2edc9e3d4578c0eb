// The service simulator must speak the wire format the client parses, over TLS the client can
// verify, and its fault knobs must produce the failures they promise.
#include "ServiceSim.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QtTest>

namespace {

// One exchange. Status is 0 when no HTTP status arrived, error is TimeoutError when the reply
// never finished, and body holds the raw bytes.
struct Reply {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    // Gives an empty object for a body that is not a JSON object or does not parse.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// The client's reading of an error body: "errors"[0], or its "state"."key"[0].
QString errorReason(const QJsonObject& body) {
    // Each missing step yields an empty value, so a body without 'errors' gives an empty reason.
    // Successful login rows rely on that to compare against "".
    QJsonObject source = body.value("errors").toArray().at(0).toObject();
    if (source.contains("state"))
        source = source.value("state").toObject().value("key").toArray().at(0).toObject();
    return source.value("reason").toString();
}

// Sent with every login and device-token request. login() copies it and adds a top-level 'key', so
// the device key and the access code share a name at different depths.
const QJsonObject device{{"device", QJsonObject{{"key", "test-machine-1"},
                                                {"os", "windows"},
                                                {"application_type", "native-application"}}}};

} // namespace

class TestServiceSim : public QObject {
    Q_OBJECT

    std::unique_ptr<tarn::ServiceSim> sim;
    // Shared by all calls of a test, so connections may be kept alive. init and cleanup clear its
    // cache because every test gets a new simulator.
    QNetworkAccessManager nam;

    // Trusts the simulator's own CA only, and checks the peer against it.
    QSslConfiguration trustingSim() const {
        // Replacing the default CA list means a certificate not issued by the simulator's CA fails
        // the handshake.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(
            QSslCertificate::fromData(QByteArray::fromStdString(sim->caCertPem())));
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        return tls;
    }

    // Paths go after the base URL with a slash of their own, as the client sends them.
    Reply call(const QByteArray& method, const QString& path, const QJsonObject& body = {},
               const QString& token = {}, const QString& fullUrl = {}) {
        // A non-empty fullUrl replaces base URL plus path; clockIpAndFlags passes absolute icon
        // addresses this way.
        QNetworkRequest req(fullUrl.isEmpty() ? QUrl(QString::fromStdString(sim->baseUrl()) + path)
                                              : QUrl(fullUrl));
        req.setSslConfiguration(trustingSim());
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        // Only POST carries the JSON body. Every other method goes through sendCustomRequest
        // without one, which is how the routing rows send DELETE.
        QNetworkReply* reply = method == "POST" ? nam.post(req, QJsonDocument(body).toJson())
                                                : nam.sendCustomRequest(req, method);
        // Blocks until the reply finishes or the 10-second timer fires, whichever comes first.
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        Reply r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // isFinished tells a real finish from the timer firing; the latter is recorded as
        // TimeoutError.
        r.error = reply->isFinished() ? reply->error() : QNetworkReply::TimeoutError;
        r.body = reply->readAll();
        // abort stops a request still running after a timeout, and deleteLater frees the reply
        // once control returns to an event loop.
        reply->abort();
        reply->deleteLater();
        return r;
    }

    // Qt collapses "//" in request paths, so the doubled slash goes out on a raw socket.
    QByteArray rawExchange(const QByteArray& target) {
        QSslSocket socket;
        socket.setSslConfiguration(trustingSim());
        socket.connectToHostEncrypted("127.0.0.1", quint16(sim->port()));
        // An empty answer after a failed handshake makes the caller's startsWith check fail.
        if (!socket.waitForEncrypted(5000))
            return {};
        // 'Connection: close' makes the server end the stream after one response, so the loop
        // stops when the socket closes or goes 5 seconds without data.
        socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        while (socket.waitForReadyRead(5000))
            answer += socket.readAll();
        // The final readAll picks up bytes that arrived together with the close.
        return answer + socket.readAll();
    }

    QJsonObject login(const QString& code) {
        QJsonObject body = device;
        body["key"] = code;
        // Gives the 'data' object holding the tokens. On an error reply it is empty, so a later
        // ['access'] reads as an empty string.
        return call("POST", "/api/v2/token/obtain/key/", body).json().value("data").toObject();
    }

private slots:
    void init() {
        // Each test function gets a fresh simulator, so used refresh tokens, recorded requests and
        // fault settings never carry over.
        sim = std::make_unique<tarn::ServiceSim>();
        QVERIFY2(sim->start(), sim->errorString().c_str());
        nam.clearConnectionCache();
    }
    void cleanup() {
        // Closing kept-alive connections first lets the server stop without waiting them out.
        nam.clearConnectionCache();
        sim.reset();
    }

    void loginFlowAndProfile() {
        const Reply list = call("GET", "/api/v2/servers/list/?ways=openvpn");
        QCOMPARE(list.status, 200);
        const QJsonArray items = list.json()["data"].toObject()["items"].toArray();
        // The list must hold at least 24 servers and exactly one default. Every address must be on
        // loopback, and every icon must be served by the simulator itself.
        QVERIFY(items.size() >= 24);
        int defaults = 0;
        for (const QJsonValue& v : items) {
            const QJsonObject s = v.toObject();
            defaults += s["is_default"].toBool();
            QVERIFY(s["ip"].toString().startsWith("127."));
            QVERIFY(s["icon"].toString().startsWith(QString::fromStdString(sim->baseUrl())));
            QCOMPARE(s["ways"].toArray(), QJsonArray{"openvpn"});
        }
        QCOMPARE(defaults, 1);

        const QString demo = tarn::ServiceSim::demoCode;
        const QJsonObject tokens = login(demo);
        QVERIFY(!tokens["access"].toString().isEmpty());
        QVERIFY(!tokens["refresh"].toString().isEmpty());

        const QJsonObject info =
            call("GET", "/api/v2/keys/" + demo + "/retrieve/").json()["data"].toObject();
        QCOMPARE(info["key"].toString(), demo);
        QCOMPARE(info["is_active"].toBool(), true);
        const QDateTime till =
            QDateTime::fromString(info["active_till"].toString(), Qt::ISODateWithMs);
        QVERIFY(till.isValid());
        // The key must be active for about 30 days, with one day of tolerance for rounding and the
        // clock.
        QVERIFY(qAbs(QDateTime::currentDateTimeUtc().daysTo(till) - 30) <= 1);

        const int serverId = items.at(0).toObject()["id"].toInt();
        const Reply profile = call("POST", "/api/v2/keys/own/" + demo + "/connect/openvpn/",
                                   {{"server", serverId}}, tokens["access"].toString());
        QCOMPARE(profile.status, 200);
        const QJsonObject config = profile.json()["data"].toObject()["config"].toObject();
        const QString file = config["config_file"].toString();
        // The profile must name the first server's address on port 1194, embed the password, and
        // leave no '{{' placeholder unfilled.
        QVERIFY(file.contains("remote " + items.at(0).toObject()["ip"].toString() + " 1194"));
        QVERIFY(!config["username"].toString().isEmpty());
        QVERIFY(file.contains(config["password"].toString()));
        QVERIFY(!file.contains("{{"));

        // Refresh answers at top level, and a refresh token works only once.
        const QString refresh = tokens["refresh"].toString();
        const Reply renewed = call("POST", "/api/v2/token/refresh/", {{"refresh", refresh}});
        QCOMPARE(renewed.status, 200);
        QVERIFY(!renewed.json().contains("data"));
        QVERIFY(!renewed.json()["access"].toString().isEmpty());
        QCOMPARE(call("POST", "/api/v2/token/refresh/", {{"refresh", refresh}}).status, 401);

        const auto recorded = sim->requests("/api/v2/keys/own/");
        QCOMPARE(recorded.size(), size_t(1));
        // The header is looked up in lower case here and capitalized in the secrets test, so the
        // recorded lookup ignores case.
        QCOMPARE(recorded[0].header("authorization"),
                 "Bearer " + tokens["access"].toString().toStdString());
    }

    void doubledLeadingSlashIsRouted() {
        // Routed as if the path had a single leading slash. The record keeps the raw path and
        // splits off the query.
        const QByteArray answer = rawExchange("//api/v2/servers/list/?ways=openvpn");
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.left(200).constData());
        QVERIFY(answer.contains("\"items\""));
        const auto recorded = sim->requests("/api/v2/servers/list/");
        QCOMPARE(recorded.size(), size_t(1));
        QCOMPARE(recorded[0].rawPath, std::string("//api/v2/servers/list/"));
        QCOMPARE(recorded[0].query, std::string("ways=openvpn"));
    }

    // Each endpoint answers its own method only: the others are refused on an API path and not
    // found on a flag's.
    void routing_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        const QString demo = tarn::ServiceSim::demoCode;
        // The refusal detail quotes the method name, e.g. 'Method "POST" not allowed.'.
        const auto refused = [](const char* method) {
            return QString("Method \"%1\" not allowed.").arg(method);
        };
        QTest::newRow("ip") << QByteArray("GET") << "/api/v2/service-info/ip/detector/" << 200
                            << "";
        QTest::newRow("list") << QByteArray("GET") << "/api/v2/servers/list/" << 200 << "";
        QTest::newRow("time") << QByteArray("GET") << "/api/v2/service-info/timer/now/" << 200
                              << "";
        QTest::newRow("key info") << QByteArray("GET") << "/api/v2/keys/" + demo + "/retrieve/"
                                  << 200 << "";
        QTest::newRow("unknown key")
            << QByteArray("GET") << "/api/v2/keys/1/retrieve/" << 404 << "Not found.";
        QTest::newRow("flag") << QByteArray("GET") << "/static/flags/nl.png" << 200 << "";
        QTest::newRow("POST to ip")
            << QByteArray("POST") << "/api/v2/service-info/ip/detector/" << 405 << refused("POST");
        QTest::newRow("DELETE of list")
            << QByteArray("DELETE") << "/api/v2/servers/list/" << 405 << refused("DELETE");
        QTest::newRow("POST to key info")
            << QByteArray("POST") << "/api/v2/keys/own/retrieve/" << 405 << refused("POST");
        QTest::newRow("GET of device tokens")
            << QByteArray("GET") << "/api/v2/token/obtain/device/" << 405 << refused("GET");
        QTest::newRow("GET of login")
            << QByteArray("GET") << "/api/v2/token/obtain/key/" << 405 << refused("GET");
        QTest::newRow("DELETE of refresh")
            << QByteArray("DELETE") << "/api/v2/token/refresh/" << 405 << refused("DELETE");
        QTest::newRow("GET of a profile")
            << QByteArray("GET") << "/api/v2/keys/own/" + demo + "/connect/openvpn/" << 405
            << refused("GET");
        QTest::newRow("POST of a flag")
            << QByteArray("POST") << "/static/flags/nl.png" << 404 << "Not found.";
        // Paths match exactly: flag names in lower case, the trailing slash required, no slash
        // inside the key, and only v2.
        QTest::newRow("flag in capitals")
            << QByteArray("GET") << "/static/flags/NL.png" << 404 << "Not found.";
        QTest::newRow("no trailing slash")
            << QByteArray("GET") << "/api/v2/servers/list" << 404 << "Not found.";
        QTest::newRow("key with a slash")
            << QByteArray("GET") << "/api/v2/keys/a/b/retrieve/" << 404 << "Not found.";
        QTest::newRow("elsewhere")
            << QByteArray("GET") << "/api/v3/servers/list/" << 404 << "Not found.";
    }
    void routing() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, detail);
        const Reply r = call(method, path);
        // QTEST reads the 'status' column directly without a QFETCH. Success bodies carry no
        // 'detail', so their expected detail is empty.
        QTEST(r.status, "status");
        QCOMPARE(r.json().value("detail").toString(), detail);
    }

    void loginOutcomes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("active");
        QTest::newRow("demo") << "123456789012345" << 200 << "" << true;
        QTest::newRow("expired") << "500000000000001" << 200 << "" << false;
        QTest::newRow("not activated") << "444444444444444" << 200 << "" << false;
        QTest::newRow("unknown") << "999999999999999" << 400 << "key_not_found" << false;
        QTest::newRow("at limit") << "600000000000001" << 403 << "connections_limit" << false;
        // An empty code is rejected with reason 'required'.
        QTest::newRow("empty") << "" << 400 << "required" << false;
    }
    void loginOutcomes() {
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(bool, active);
        QJsonObject body = device;
        body["key"] = code;
        const Reply r = call("POST", "/api/v2/token/obtain/key/", body);
        QCOMPARE(r.status, status);
        QCOMPARE(errorReason(r.json()), reason);
        // Only successful logins have key info to check. The 'expired' and 'not activated' codes
        // log in but report the key inactive.
        if (status == 200) {
            const QJsonObject info =
                call("GET", "/api/v2/keys/" + code + "/retrieve/").json()["data"].toObject();
            QCOMPARE(info["is_active"].toBool(), active);
        }
    }

    void profileNeedsFreshToken_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("status");
        // The column names a kind of bearer built below. 'none' leaves it empty, so call() sends
        // no Authorization header.
        QTest::newRow("none") << "none" << 401;
        QTest::newRow("expired") << "expired" << 401;
        QTest::newRow("refresh token") << "refresh" << 401;
        QTest::newRow("other code's token") << "other" << 403;
        QTest::newRow("device token") << "device" << 200;
    }
    void profileNeedsFreshToken() {
        QFETCH(QString, token);
        QFETCH(int, status);
        const QString demo = tarn::ServiceSim::demoCode;
        QString bearer;
        if (token == "expired" || token == "refresh") {
            const QJsonObject t = login(demo);
            bearer = t[token == "refresh" ? "refresh" : "access"].toString();
            // Tokens are expired after login, so the access token was valid when issued.
            if (token == "expired")
                sim->expireAllTokens();
        } else if (token == "other") {
            // A token issued for another code is authenticated but not allowed, hence 403 rather
            // than 401.
            bearer = login("111111111111111")["access"].toString();
        } else if (token == "device") {
            // A device token is accepted for the demo code's profile.
            bearer = call("POST", "/api/v2/token/obtain/device/", device)
                         .json()["data"]
                         .toObject()["access"]
                         .toString();
        }
        const Reply r = call("POST", "/api/v2/keys/own/" + demo + "/connect/openvpn/",
                             {{"server", sim->servers().at(0).id}}, bearer);
        QCOMPARE(r.status, status);
        if (status == 401)
            QVERIFY(!r.json()["detail"].toString().isEmpty());
    }

    void faultKnobs() {
        const char* path = "/api/v2/token/obtain/device/";
        // The count of 2 is used up by the next two requests, and the third gets a normal answer.
        sim->failNext(path, 2, 503, tarn::ServiceSim::errorsBody("down", "maintenance"));
        for (int i = 0; i < 2; ++i) {
            const Reply r = call("POST", path, device);
            QCOMPARE(r.status, 503);
            QCOMPARE(errorReason(r.json()), QString("maintenance"));
        }
        QCOMPARE(call("POST", path, device).status, 200);

        sim->sendMalformedNext(path, 1);
        const Reply malformed = call("POST", path, device);
        // A malformed reply still returns status 200; only its body fails to parse.
        QCOMPARE(malformed.status, 200);
        QJsonParseError parseError{};
        QJsonDocument::fromJson(malformed.body, &parseError);
        QVERIFY(parseError.error != QJsonParseError::NoError);

        sim->closeMidReplyNext("/api/v2/servers/list/", 1);
        const Reply cut = call("GET", "/api/v2/servers/list/?ways=openvpn");
        // The cut must show as a network error rather than a hang. The count of 1 means the next
        // list request succeeds.
        QVERIFY(cut.error != QNetworkReply::NoError && cut.error != QNetworkReply::TimeoutError);
        QCOMPARE(call("GET", "/api/v2/servers/list/?ways=openvpn").status, 200);

        // The delay applies to the path prefix, so the timer endpoint under it takes at least 300
        // ms.
        sim->setDelay("/api/v2/service-info/", 300);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(call("GET", "/api/v2/service-info/timer/now/").status, 200);
        QVERIFY(timer.elapsed() >= 300);
    }

    void clockIpAndFlags() {
        sim->setClockOffset(std::chrono::hours(-48));
        const QDateTime now = QDateTime::fromString(call("GET", "/api/v2/service-info/timer/now/")
                                                        .json()["data"]
                                                        .toObject()["now"]
                                                        .toString(),
                                                    Qt::ISODateWithMs);
        // With the clock 48 hours back, the reported time must trail real time by 48 hours, give
        // or take a minute.
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTimeUtc()) - 48 * 3600) < 60);

        const QJsonObject ip =
            call("GET", "/api/v2/service-info/ip/detector/").json()["data"].toObject();
        QCOMPARE(ip["ip"].toString(), QString("127.0.0.1"));
        // The set merges the city icon with every server's flag URL, so repeated countries are
        // fetched once.
        QSet<QString> icons{ip["city"].toObject()["icon"].toString()};
        for (const tarn::ServerLocation& s : sim->servers())
            icons.insert(QString::fromStdString(sim->flagUrl(s.countryCode)));

        QSet<QByteArray> images;
        for (const QString& icon : icons) {
            const Reply r = call("GET", {}, {}, {}, icon);
            QCOMPARE(r.status, 200);
            QCOMPARE(QImage::fromData(r.body).size(), QSize(48, 36));
            images.insert(r.body);
        }
        // Each distinct URL must give a distinct 48x36 image.
        QCOMPARE(images.size(), icons.size());
        // An unknown country code has no flag.
        QCOMPARE(call("GET", "/static/flags/xx.png").status, 404);
    }

    void idleStopAndRestart() {
        tarn::ServiceSim::Options options;
        options.idleStopMs = 300;
        // Replaces the simulator from init with one that stops itself after 300 ms without
        // requests; cleanup still resets it.
        sim = std::make_unique<tarn::ServiceSim>(options);
        QVERIFY(sim->start());
        const int port = sim->port();
        QTRY_VERIFY_WITH_TIMEOUT(!sim->isRunning(), 5000);
        QVERIFY(sim->start());
        // After stopping idle, a restart must reuse the same port and answer requests again.
        QCOMPARE(sim->port(), port);
        QCOMPARE(call("GET", "/api/v2/service-info/timer/now/").status, 200);
    }
};

QTEST_GUILESS_MAIN(TestServiceSim)
#include "tst_servicesim.moc"
