#include "ScriptedEchoSource.h"
#include "platform/IcmpEcho.h"
#include "servers/Ping.h"
#include "servers/PingService.h"

#include <QMetaProperty>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QtConcurrent>
#include <QtTest>

using Platform::IcmpEchoEngine;

Q_DECLARE_METATYPE(IcmpEchoEngine::Socket)

namespace {
const QHostAddress first(QStringLiteral("127.0.0.1"));
const QHostAddress second(QStringLiteral("127.0.0.2"));
const char* const notPermitted =
    "this kind of ICMP socket is not permitted here (datagram: the user's group is outside "
    "net.ipv4.ping_group_range; raw: no CAP_NET_RAW)";
} // namespace

class TestPing : public QObject {
    Q_OBJECT

    ScriptedEchoSource* source = nullptr;

    static void addSocketKinds() {
        QTest::addColumn<IcmpEchoEngine::Socket>("kind");
        QTest::newRow("datagram") << IcmpEchoEngine::Socket::Datagram;
        QTest::newRow("raw") << IcmpEchoEngine::Socket::Raw;
        QTest::newRow("automatic") << IcmpEchoEngine::Socket::Automatic;
    }

private Q_SLOTS:
    void init() {
        source = new ScriptedEchoSource;
        PingService::setEchoSource(source);
    }

    void cleanup() {
        PingService::setEchoSource(nullptr);
        delete source;
    }

    void statistics_data() {
        QTest::addColumn<QVector<int>>("replies"); // -1: time-out
        QTest::addColumn<bool>("earlierRound");    // the record starts at 5 / 9 / 7
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("average");
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("reported");

        QTest::newRow("four replies")
            << QVector<int>{10, 20, 30, 40} << false << 10 << 40 << 25 << 2 << true;
        QTest::newRow("two time-outs count in the divisor")
            << QVector<int>{12, -1, 16, -1} << false << 12 << 16 << 7 << 3 << true;
        QTest::newRow("one reply of three time-outs")
            << QVector<int>{-1, -1, -1, 100} << false << 100 << 100 << 25 << 2 << true;
        QTest::newRow("0 ms replies look unmeasured but are reported")
            << QVector<int>{0, 0, 0, 0} << false << 0 << 0 << 0 << 0 << true;
        QTest::newRow("four time-outs")
            << QVector<int>{-1, -1, -1, -1} << false << 0 << 0 << 0 << 0 << false;
        QTest::newRow("four time-outs keep the earlier round")
            << QVector<int>{-1, -1, -1, -1} << true << 5 << 9 << 7 << 3 << false;
        QTest::newRow("a new round replaces the earlier one")
            << QVector<int>{30, 30, 30, 30} << true << 30 << 30 << 30 << 2 << true;
    }

    void statistics() {
        QFETCH(QVector<int>, replies);
        QFETCH(bool, earlierRound);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, average);
        QFETCH(int, signal);
        QFETCH(bool, reported);

        PingService service;
        Ping* ping = service.pingData();
        if (earlierRound) {
            ping->setMinimum(5);
            ping->setMaximum(9);
            ping->setAverage(7);
        }
        service.setAddress(first);
        source->script = replies;

        QSignalSpy pingChanged(&service, &PingService::pingChanged);
        QList<QSignalSpy*> fieldSpies{new QSignalSpy(ping, &Ping::minimumChanged),
                                      new QSignalSpy(ping, &Ping::maximumChanged),
                                      new QSignalSpy(ping, &Ping::averageChanged),
                                      new QSignalSpy(ping, &Ping::signalChanged)};
        auto cleanupSpies = qScopeGuard([&] { qDeleteAll(fieldSpies); });
        // The record must be complete by the time the round is reported.
        QVector<int> seenWhenReported;
        connect(&service, &PingService::pingChanged, this, [&](Ping* reportedPing) {
            QCOMPARE(reportedPing, ping);
            seenWhenReported = {reportedPing->minimum(), reportedPing->maximum(),
                                reportedPing->average(), reportedPing->signal()};
        });

        service.measure();
        QTRY_COMPARE(source->answered, replies.size());

        QCOMPARE(source->sent, QList<QHostAddress>() << first << first << first << first);
        QCOMPARE(pingChanged.count(), reported ? 1 : 0);
        const QVector<int> expected{minimum, maximum, average, signal};
        QCOMPARE((QVector<int>{ping->minimum(), ping->maximum(), ping->average(), ping->signal()}),
                 expected);
        if (reported)
            QCOMPARE(seenWhenReported, expected);
        else
            for (QSignalSpy* spy : qAsConst(fieldSpies))
                QCOMPARE(spy->count(), 0);
    }

    void signalLevel_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("average");
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("signalNotified");

        QTest::newRow("0: unmeasured") << 30 << 0 << 0 << true;
        QTest::newRow("1") << 0 << 1 << 3 << true;
        QTest::newRow("20") << 0 << 20 << 3 << true;
        QTest::newRow("21") << 0 << 21 << 2 << true;
        QTest::newRow("50") << 0 << 50 << 2 << true;
        QTest::newRow("51") << 0 << 51 << 1 << true;
        QTest::newRow("far away") << 0 << 100000 << 1 << true;
        QTest::newRow("negative") << 0 << -5 << 3 << true;
        QTest::newRow("same level: no signal notification") << 20 << 15 << 3 << false;
    }

    void signalLevel() {
        QFETCH(int, before);
        QFETCH(int, average);
        QFETCH(int, signal);
        QFETCH(bool, signalNotified);

        Ping ping;
        ping.setAverage(before);
        QSignalSpy signalChanged(&ping, &Ping::signalChanged);
        QSignalSpy averageChanged(&ping, &Ping::averageChanged);
        ping.setAverage(average);
        QCOMPARE(ping.average(), average);
        QCOMPARE(ping.signal(), signal);
        QCOMPARE(signalChanged.count(), signalNotified ? 1 : 0);
        QCOMPARE(averageChanged.count(), 1);
    }

    void writtenFromQml_data() {
        QTest::addColumn<int>("average");
        QTest::addColumn<int>("signal");
        QTest::newRow("50") << 50 << 2;
        QTest::newRow("51") << 51 << 1;
        QTest::newRow("0") << 0 << 0;
    }

    void writtenFromQml() {
        QFETCH(int, average);
        QFETCH(int, signal);

        QQmlEngine engine;
        PingService service;
        service.pingData()->setAverage(30);
        engine.rootContext()->setContextProperty(QStringLiteral("service"), &service);
        QQmlExpression expression(
            engine.rootContext(), nullptr,
            QStringLiteral("service.pingData.average = %1, service.pingData.signal").arg(average));
        const QVariant result = expression.evaluate();
        QVERIFY2(!expression.hasError(), qPrintable(expression.error().toString()));
        QCOMPARE(result.toInt(), signal);
        QCOMPARE(service.pingData()->average(), average);
    }

    void settersNotifyOnlyOnChange_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("average") << QByteArray("average") << QVariant(42);
        QTest::newRow("minimum") << QByteArray("minimum") << QVariant(7);
        QTest::newRow("maximum") << QByteArray("maximum") << QVariant(9);
        QTest::newRow("signal") << QByteArray("signal") << QVariant(2);
        QTest::newRow("speed") << QByteArray("speed") << QVariant(1.5);
    }

    void settersNotifyOnlyOnChange() {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);

        Ping ping;
        const QMetaProperty meta =
            ping.metaObject()->property(ping.metaObject()->indexOfProperty(property));
        QVERIFY(meta.isWritable());
        QSignalSpy notified(&ping, QByteArray('2' + meta.notifySignal().methodSignature()));
        QVERIFY(meta.write(&ping, value));
        QVERIFY(meta.write(&ping, value));
        QCOMPARE(meta.read(&ping), value);
        QCOMPARE(notified.count(), 1);
    }

    void echoesOfOneServerAreSequential() {
        PingService one, two;
        one.setAddress(first);
        two.setAddress(second);
        QSignalSpy oneReported(&one, &PingService::pingChanged);
        QSignalSpy twoReported(&two, &PingService::pingChanged);
        one.measure();
        two.measure();

        // Both servers are measured at once, each with one echo in flight at a time.
        QCOMPARE(source->outstanding.size(), 2);
        int answered = 0;
        while (!source->outstanding.isEmpty()) {
            QHash<QString, int> inFlight;
            for (const ScriptedEchoSource::Echo& echo : qAsConst(source->outstanding)) {
                QCOMPARE(echo.timeoutMs, 1000);
                QVERIFY2(++inFlight[echo.address.toString()] == 1,
                         qPrintable(echo.address.toString()));
            }
            source->answer(0, 10);
            ++answered;
            QTRY_COMPARE(source->answered, answered);
        }
        QCOMPARE(source->sent.count(first), 4);
        QCOMPARE(source->sent.count(second), 4);
        QCOMPARE(oneReported.count(), 1);
        QCOMPARE(twoReported.count(), 1);
    }

    void destroyedMidRound_data() {
        QTest::addColumn<bool>("answerQueuedBeforeDestruction");
        QTest::newRow("answer arrives afterwards") << false;
        QTest::newRow("answer already queued") << true;
    }

    void destroyedMidRound() {
        QFETCH(bool, answerQueuedBeforeDestruction);

        auto* service = new PingService;
        service->setAddress(first);
        QSignalSpy runningChanged(service, &PingService::runningChanged);
        service->measure();
        source->answer(0, 10);
        QTRY_COMPARE(source->answered, 1);
        QCOMPARE(source->outstanding.size(), 1);

        if (answerQueuedBeforeDestruction)
            source->answer(0, 10);
        delete service;
        QCOMPARE(runningChanged.count(), 1);
        if (!answerQueuedBeforeDestruction)
            source->answer(0, 10);
        QTest::qWait(20);
        QCOMPARE(source->answered, 1);
        QCOMPARE(source->sent.size(), 2);
    }

    void nothingToMeasure_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("running");
        QTest::newRow("no address") << QString() << true;
        QTest::newRow("not running") << first.toString() << false;
    }

    void nothingToMeasure() {
        QFETCH(QString, address);
        QFETCH(bool, running);

        PingService service;
        service.setAddress(QHostAddress(address));
        service.setRunning(running);
        service.measure();
        QTest::qWait(20);
        QVERIFY(source->sent.isEmpty());
    }

    void measureCalledFromAPoolThread() {
        PingService service;
        service.setAddress(first);
        source->script = {10, 10, 10, 10};
        QSignalSpy reported(&service, &PingService::pingChanged);
        QtConcurrent::run([&service] { service.measure(); }).waitForFinished();
        QTRY_COMPARE(reported.count(), 1);
        QVERIFY(!source->calledFromOtherThread);
        QCOMPARE(service.pingData()->average(), 10);
    }

    // The remaining cases use real ICMP sockets, towards loopback only.

    void realEchoes_data() { addSocketKinds(); }

    void realEchoes() {
        QFETCH(IcmpEchoEngine::Socket, kind);
        IcmpEchoEngine engine(kind);
        if (!engine.isAvailable())
            QSKIP(notPermitted);
        QObject receiver;

        QVector<int> sequential;
        std::function<void()> sendNext = [&] {
            engine.sendEcho(first, 1000, &receiver, [&](int ms) {
                sequential.append(ms);
                if (sequential.size() < 4)
                    sendNext();
            });
        };
        sendNext();
        QTRY_COMPARE_WITH_TIMEOUT(sequential.size(), 4, 6000);
        for (int ms : qAsConst(sequential))
            QVERIFY2(ms >= 0 && ms < 1000, qPrintable(QString::number(ms)));

        // Echoes in flight together are told apart; an IPv6 host gets no reply.
        QHash<QString, int> together;
        const QList<QHostAddress> hosts{first, second, QHostAddress(QStringLiteral("127.0.0.3")),
                                        QHostAddress::LocalHostIPv6};
        for (const QHostAddress& host : hosts)
            engine.sendEcho(host, 1000, &receiver,
                            [&together, host](int ms) { together.insert(host.toString(), ms); });
        QTRY_COMPARE_WITH_TIMEOUT(together.size(), hosts.size(), 3000);
        for (const QHostAddress& host : hosts.mid(0, 3))
            QVERIFY2(together.value(host.toString()) >= 0, qPrintable(host.toString()));
        QCOMPARE(together.value(QHostAddress(QHostAddress::LocalHostIPv6).toString()), -1);
    }

    void engineDestroyedWithEchoesInFlight() {
        auto* engine = new IcmpEchoEngine;
        if (!engine->isAvailable()) {
            delete engine;
            QSKIP(notPermitted);
        }
        QObject receiver;
        int answers = 0;
        for (const QHostAddress& host : {first, second})
            engine->sendEcho(host, 1000, &receiver, [&answers](int) { ++answers; });
        delete engine;
        QTest::qWait(50);
        QCOMPARE(answers, 0);
    }

    void realRound() {
        PingService::setEchoSource(nullptr);
        if (!IcmpEchoEngine::instance()->isAvailable())
            QSKIP(notPermitted);
        PingService service;
        service.setAddress(first);
        QSignalSpy reported(&service, &PingService::pingChanged);
        service.measure();
        QTRY_COMPARE_WITH_TIMEOUT(reported.count(), 1, 6000);
        QVERIFY(service.pingData()->maximum() < 1000);
    }

    void destroyedDuringRealRound() {
        PingService::setEchoSource(nullptr);
        if (!IcmpEchoEngine::instance()->isAvailable())
            QSKIP(notPermitted);
        for (int i = 0; i < 20; ++i) {
            auto* service = new PingService;
            service->setAddress(i % 2 ? first : second);
            service->measure();
            if (i % 4 < 2)
                QTest::qWait(1); // sometimes a reply is already queued for it
            delete service;
        }
        // The engine keeps working for the services that are still there.
        PingService survivor;
        survivor.setAddress(first);
        QSignalSpy reported(&survivor, &PingService::pingChanged);
        survivor.measure();
        QTRY_COMPARE_WITH_TIMEOUT(reported.count(), 1, 6000);
    }
};

QTEST_MAIN(TestPing)
#include "tst_ping.moc"
