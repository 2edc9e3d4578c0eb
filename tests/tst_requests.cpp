/*
 * Exercises the request classes against a local service simulator started once for the run. The
 * tests check the headers and bodies that go out, how error bodies become codes and texts, and how
 * repeats, aborts and deadlines behave. Each test arms the simulator with a fault, delay or slow
 * reply for one endpoint, then sends a GetRequest or PostRequest and watches its signals. It then
 * reads back what the simulator recorded. init clears faults and records before every test, so
 * counts start from zero. hostNotFound reruns this binary in a network namespace where no
 * simulator is started.
 */
#include "SimFixture.h"
#include "api/ApiConfig.h"
#include "api/Requests.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>

using Requests::GetRequest;
using Requests::PostRequest;

// sim stays null in the namespaced child run, where only hostNotFound is selected. init checks for
// it before use.
class TestRequests : public QObject {
    Q_OBJECT

    std::unique_ptr<tarn::ServiceSim> sim;

    // Sends and waits for either outcome; true on success.
    static bool exchange(Requests::Request& request, int timeoutMs = 10000) {
        // Both spies exist before send, so a signal emitted at once is not missed. The wait ends
        // at the first signal of either kind or after timeoutMs, and a time-out counts as failure.
        // With repeats on, a first error ends the wait even though a repeat may follow.
        QSignalSpy ok(&request, &Requests::Request::responceReceived);
        QSignalSpy failed(&request, &Requests::Request::errorOccured);
        request.send();
        QElapsedTimer timer;
        timer.start();
        // qWait runs the event loop, which lets the network reply progress while the loop polls.
        while (ok.count() + failed.count() == 0 && timer.elapsed() < timeoutMs)
            QTest::qWait(10);
        return ok.count() > 0;
    }

private Q_SLOTS:
    void initTestCase() {
        // The child only needs name lookup to fail, so it starts no simulator.
        if (qEnvironmentVariableIsSet("TARN_HOST_NOT_FOUND_CHILD"))
            return;
        sim = startSim();
    }

    void init() {
        if (sim) {
            // Faults, delays and recorded requests left by the previous test would otherwise skew
            // request counts and fail the next test's first send.
            sim->clearFaults();
            sim->clearRequests();
        }
    }

    void urlBuilding_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("expected"); // after the base URL
        // QVariantMap iterates in key order, so setQueryParam receives "a" before "ways", the
        // order the expected query uses.
        QTest::newRow("query in key order")
            << "/api/v2/servers/list/" << QVariantMap{{"ways", "openvpn"}, {"a", 1}}
            << "/api/v2/servers/list/?a=1&ways=openvpn";
        QTest::newRow("leading slash added") << "api/v2/x/" << QVariantMap{} << "/api/v2/x/";
        // urlBuilding replaces %BASE% with the configured base, so this row checks that a full URL
        // under the base is reduced to its path instead of being doubled.
        QTest::newRow("full URL reduced to its path")
            << "%BASE%api/v2/keys/1/retrieve/" << QVariantMap{} << "/api/v2/keys/1/retrieve/";
    }

    void urlBuilding() {
        QFETCH(QString, path);
        QFETCH(QVariantMap, params);
        QFETCH(QString, expected);
        GetRequest request;
        request.setUrl(path.replace("%BASE%", Api::baseUrl()));
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            request.setQueryParam(it.key(), it.value());
        // The base ends with "/" and the path starts with one: both reach the service.
        QCOMPARE(request.fullUrl().toString(), Api::baseUrl() + expected);
    }

    void baseUrlChecks_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        // Only https URLs that end in a slash are accepted. A port and a path below the host are
        // allowed.
        QTest::newRow("https with slash") << "https://api.tarnvpn.example/" << true;
        QTest::newRow("port and path") << "https://127.0.0.1:8443/base/" << true;
        QTest::newRow("plain http") << "http://api.tarnvpn.example/" << false;
        QTest::newRow("no trailing slash") << "https://api.tarnvpn.example" << false;
        QTest::newRow("garbage") << "not a url" << false;
        QTest::newRow("empty") << "" << false;
    }

    void baseUrlChecks() {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        // baseUrlProblem returns an empty text for an accepted URL and a description otherwise.
        QCOMPARE(Api::baseUrlProblem(url).isEmpty(), accepted);
    }

    void getHeaders() {
        // One request is sent twice, the second time after a token and a content type are set. The
        // simulator's record shows the defaults first: no Authorization and application/json. It
        // then shows the overrides, with "Bearer " before the token.
        GetRequest request;
        request.setUrl("/api/v2/service-info/timer/now/");
        QVERIFY(exchange(request));
        request.setToken("tok-123");
        request.setContentType("application/x-www-form-urlencoded");
        QVERIFY(exchange(request));

        const auto sent = sim->requests("/api/v2/service-info/timer/now/");
        QCOMPARE(int(sent.size()), 2);
        QVERIFY(!sent[0].hasHeader("Authorization"));
        QCOMPARE(headerOf(sent[0], "Content-Type"), QByteArray("application/json"));
        QCOMPARE(headerOf(sent[1], "Authorization"), QByteArray("Bearer tok-123"));
        QCOMPARE(headerOf(sent[1], "Content-Type"),
                 QByteArray("application/x-www-form-urlencoded"));
        // httpCode and isRunning are read after the second exchange has finished.
        QCOMPARE(request.httpCode(), 200);
        QVERIFY(!request.isRunning());
    }

    void postHeadersAndBody() {
        PostRequest request;
        request.setUrl("/api/v2/token/obtain/device/");
        request.body().setObject(QJsonObject{
            {"device", QJsonObject{{"key", "k"}, {"os", "linux"}, {"application_type", "x"}}}});
        request.setCookie("session=abc");
        QVERIFY(exchange(request));

        const auto sent = sim->requests("/api/v2/token/obtain/device/");
        QCOMPARE(int(sent.size()), 1);
        const QByteArray body = QByteArray::fromStdString(sent[0].body);
        // The bytes sent must equal the indented JSON form of body(), and Content-Length must
        // match their count.
        QCOMPARE(body, request.body().toJson(QJsonDocument::Indented));
        QCOMPARE(headerOf(sent[0], "User-Agent"), QByteArray("2.3.6"));
        QCOMPARE(headerOf(sent[0], "Content-Length").toInt(), body.size());
        QCOMPARE(headerOf(sent[0], "Cookie"), QByteArray("session=abc"));
        QVERIFY(!sent[0].hasHeader("Authorization"));

        // An empty cookie removes the Cookie header entirely. setBodyMember adds to the existing
        // object, so the second body holds both keys. QJsonObject::keys returns them sorted, as
        // the expected list is written.
        request.setCookie(QString());
        request.setBodyMember("extra", 1);
        QVERIFY(exchange(request));
        const auto again = sim->requests("/api/v2/token/obtain/device/");
        QVERIFY(!again[1].hasHeader("Cookie"));
        const QJsonObject second =
            QJsonDocument::fromJson(QByteArray::fromStdString(again[1].body)).object();
        QCOMPARE(second.keys(), (QStringList{"device", "extra"}));
    }

    void errorBodies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("code"); // -1: Qt's own error number stays
        // message is the expected errorString, or %QT% where the network layer's own text must
        // remain.
        QTest::newRow("errors list")
            << 400 << QByteArray(R"({"errors":[{"message":"m","reason":"r"}]})") << "m"
            << "r" << -1;
        QTest::newRow("state key form")
            << 400
            << QByteArray(R"({"errors":[{"state":{"key":[{"message":"m2","reason":"r2"}]}}]})")
            << "m2"
            << "r2" << -1;
        QTest::newRow("detail") << 403 << QByteArray(R"({"detail":"forbidden here"})")
                                << "forbidden here"
                                << "" << -1;
        QTest::newRow("code and detail") << 500 << QByteArray(R"({"code":77,"detail":"d"})") << "d"
                                         << "" << 77;
        // An errors list takes precedence over detail. Its entry has no message, so errorString
        // becomes empty instead of falling back to "d".
        QTest::newRow("errors replace detail")
            << 400 << QByteArray(R"({"detail":"d","errors":[{"reason":"only"}]})") << ""
            << "only" << -1;
        QTest::newRow("not JSON") << 502 << QByteArray("<html>bad gateway</html>") << "%QT%"
                                  << "" << -1;
        // errors given as a text clears the message. code given as a text sets errorCode to 0, as
        // in the reader's "code as a text" row.
        QTest::newRow("wrong shapes") << 400 << QByteArray(R"({"errors":"x","code":"y"})") << ""
                                      << "" << 0;
    }

    void errorBodies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        QFETCH(int, code);
        // Only the next single request fails. Repeats are switched off below, so that one failure
        // ends the exchange.
        sim->failNext("/api/v2/service-info/timer/now/", 1, status, body.toStdString());
        GetRequest request;
        request.setRepeatOnError(false);
        request.setUrl("/api/v2/service-info/timer/now/");
        QVERIFY(!exchange(request));
        QCOMPARE(request.httpCode(), status);
        // data() keeps the raw error body even though the exchange failed.
        QCOMPARE(request.data(), body);
        if (message == "%QT%")
            QVERIFY2(request.errorString().contains("server replied"),
                     qPrintable(request.errorString()));
        else
            QCOMPARE(request.errorString(), message);
        QCOMPARE(request.errorReason(), reason);
        if (code >= 0)
            QCOMPARE(request.errorCode(), code);
        else
            QVERIFY(request.errorCode() > 0 && request.errorCode() < 1000);
    }

    void repeatsAfterTwoSeconds() {
        // One 503 and then normal answers: errorOccured fires once, and after the repeat
        // responceReceived follows. 1900 ms leaves timer slack under two seconds. Exactly two
        // requests must reach the simulator.
        sim->failNext("/api/v2/service-info/timer/now/", 1, 503, "{}");
        GetRequest request;
        request.setUrl("/api/v2/service-info/timer/now/");
        QSignalSpy ok(&request, &Requests::Request::responceReceived);
        QSignalSpy failed(&request, &Requests::Request::errorOccured);
        QElapsedTimer timer;
        timer.start();
        request.send();
        QTRY_COMPARE_WITH_TIMEOUT(ok.count(), 1, 10000);
        QCOMPARE(failed.count(), 1);
        QVERIFY2(timer.elapsed() >= 1900, "the repeat came too early");
        QCOMPARE(int(sim->requests("/api/v2/service-info/timer/now/").size()), 2);
    }

    void noRepeatWhenSwitchedOff() {
        sim->failNext("/api/v2/service-info/timer/now/", 1, 503, "{}");
        GetRequest request;
        request.setRepeatOnError(false);
        request.setUrl("/api/v2/service-info/timer/now/");
        QVERIFY(!exchange(request));
        // 2600 ms is longer than the two-second repeat interval, so a repeat would have arrived
        // within the wait.
        QTest::qWait(2600);
        QCOMPARE(int(sim->requests("/api/v2/service-info/timer/now/").size()), 1);
    }

    void secondSendWhileRunningSendsNothing() {
        // The 400 ms delay keeps the first exchange running while send is called again. The extra
        // 200 ms after the reply would catch a late second answer.
        sim->setDelay("/api/v2/service-info/timer/now/", 400);
        GetRequest request;
        request.setUrl("/api/v2/service-info/timer/now/");
        QSignalSpy ok(&request, &Requests::Request::responceReceived);
        request.send();
        QVERIFY(request.isRunning());
        request.send();
        QTRY_COMPARE_WITH_TIMEOUT(ok.count(), 1, 10000);
        QTest::qWait(200);
        QCOMPARE(ok.count(), 1);
        QCOMPARE(int(sim->requests("/api/v2/service-info/timer/now/").size()), 1);
    }

    void abortEndsTheExchange() {
        sim->setDelay("/api/v2/service-info/timer/now/", 3000);
        GetRequest request;
        request.setRepeatOnError(false);
        request.setUrl("/api/v2/service-info/timer/now/");
        QSignalSpy failed(&request, &Requests::Request::errorOccured);
        QSignalSpy cleaned(&request, &Requests::Request::cleaned);
        // errorOccured is counted right after abort with no wait, so abort reports
        // OperationCanceledError at once. Repeats are off, so nothing follows.
        request.send();
        QTest::qWait(100);
        request.abort();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(request.errorCode(), int(QNetworkReply::OperationCanceledError));
        QVERIFY(!request.isRunning());
        QVERIFY(cleaned.count() >= 1);
        request.abort(); // nothing held: harmless
    }

    void tricklingReplyEndsAtTheDeadline_data() {
        QTest::addColumn<bool>("post");
        QTest::newRow("GET") << false;
        QTest::newRow("POST") << true;
    }

    void tricklingReplyEndsAtTheDeadline() {
        QFETCH(bool, post);
        const QString endpoint =
            post ? "/api/v2/token/obtain/device/" : "/api/v2/service-info/timer/now/";
        // A byte every 100 ms: never quiet long enough for the transfer time-out, and the whole
        // body would take far longer than any wait below.
        sim->dripNext(endpoint.toStdString(), 1, 100);
        GetRequest get;
        PostRequest postRequest;
        postRequest.body().setObject(QJsonObject{
            {"device", QJsonObject{{"key", "k"}, {"os", "linux"}, {"application_type", "x"}}}});
        // Both request objects exist, but only the one bound here is sent, so the same steps cover
        // GET and POST.
        Requests::Request& request = post ? static_cast<Requests::Request&>(postRequest) : get;
        request.setUrl(endpoint);
        QCOMPARE(request.exchangeDeadline(), Requests::Request::exchangeDeadlineMs);
        request.setExchangeDeadline(1500);
        QSignalSpy ok(&request, &Requests::Request::responceReceived);
        QSignalSpy failed(&request, &Requests::Request::errorOccured);
        request.send();

        // Repeats stay on. dripNext armed only one reply, so the repeat that follows is answered
        // in full and makes two recorded requests.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(ok.count(), 0);
        QCOMPARE(request.errorCode(), int(QNetworkReply::TimeoutError));
        QVERIFY2(request.errorString().contains("1500"), qPrintable(request.errorString()));
        QVERIFY(!request.isRunning());
        // The usual repeat follows, and the service now answers it in full.
        QTRY_COMPARE_WITH_TIMEOUT(ok.count(), 1, 10000);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(int(sim->requests(endpoint.toStdString()).size()), 2);
    }

    void brokenReplies_data() {
        QTest::addColumn<bool>("closeMidReply");
        QTest::newRow("malformed body") << false;
        QTest::newRow("connection closed mid-reply") << true;
    }

    void brokenReplies() {
        QFETCH(bool, closeMidReply);
        if (closeMidReply)
            sim->closeMidReplyNext("/api/v2/servers/list/", 1);
        else
            sim->sendMalformedNext("/api/v2/servers/list/", 1);
        GetRequest request;
        request.setRepeatOnError(false);
        request.setUrl("/api/v2/servers/list/");
        // A malformed body still counts as success at the request level and only fails to parse as
        // JSON afterwards. A connection closed mid-reply is a failure.
        const bool ok = exchange(request);
        if (closeMidReply) {
            QVERIFY(!ok);
        } else {
            QVERIFY(ok);
            QVERIFY(QJsonDocument::fromJson(request.data()).isNull());
        }
    }

    void untrustedCertificateFails() {
        // A second simulator has a CA of its own that the client does not trust.
        tarn::ServiceSim stranger;
        QVERIFY(stranger.start());
        GetRequest request;
        request.setRepeatOnError(false);
        request.setUrl(QString::fromStdString(stranger.baseUrl()) +
                       "api/v2/service-info/timer/now/");
        // TARN_API_URL points at the stranger only for the exchange and is restored before any
        // QVERIFY can leave the test early. An empty record shows the handshake failed before any
        // request reached the stranger.
        qputenv("TARN_API_URL", QByteArray::fromStdString(stranger.baseUrl()));
        const bool ok = exchange(request);
        qputenv("TARN_API_URL", QByteArray::fromStdString(sim->baseUrl()));
        QVERIFY(!ok);
        QCOMPARE(request.errorCode(), int(QNetworkReply::SslHandshakeFailedError));
        QVERIFY(stranger.requests().empty());
    }

    void hostNotFound() {
        if (!qEnvironmentVariableIsSet("TARN_HOST_NOT_FOUND_CHILD")) {
            // Name resolution must fail without asking a real DNS server: run the case again in
            // a fresh network namespace where no resolver can be reached.
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TARN_HOST_NOT_FOUND_CHILD", "1");
            child.setProcessEnvironment(env);
            // The child reruns this binary under unshare --net with only hostNotFound selected and
            // the marker variable set. Its exit code becomes the parent's verdict. A failure whose
            // output mentions "unshare failed" is skipped instead.
            child.start("unshare",
                        {"--net", QCoreApplication::applicationFilePath(), "hostNotFound"});
            // 60000 ms covers the child's own waits: up to 10000 ms for the first failure and
            // 20000 for the repeat.
            if (!child.waitForFinished(60000))
                QFAIL("the namespaced run did not finish");
            const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
            if (child.exitCode() != 0 && out.contains("unshare failed"))
                QSKIP("cannot create a network namespace here (needs root)");
            QVERIFY2(child.exitCode() == 0, out.constData());
            return;
        }
        qputenv("TARN_API_URL", "https://api.tarnvpn.example/");
        GetRequest request;
        request.setUrl("/api/v2/service-info/timer/now/");
        QSignalSpy failed(&request, &Requests::Request::errorOccured);
        request.send();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        // Name lookup fails in the namespace, so HostNotFoundError comes with empty data. The
        // repeat two seconds later fails again and brings the count to 2.
        QCOMPARE(request.errorCode(), int(QNetworkReply::HostNotFoundError));
        QVERIFY(request.data().isEmpty());
        // Repeats after two seconds and fails the same way.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, 20000);
    }
};

QTEST_MAIN(TestRequests)
#include "tst_requests.moc"
