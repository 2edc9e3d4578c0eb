// Wall time until a whole catalogue has been measured. Every server's round runs at the same time,
// so the catalogue should take about one round (count x time limit) however many servers it has.
// bench_ping.sh runs this inside a network namespace where part of the loopback addresses drop
// every echo; run directly, every address answers.
#include "platform/IcmpEcho.h"
#include "servers/Ping.h"
#include "servers/PingService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// Hands echoes on to the real engine and counts the finished ones: silent rounds report nothing,
// so this is the only way to see them end.
class CountingSource : public Platform::EchoSource {
public:
    CountingSource(Platform::EchoSource* engine, int expected)
        : engine(engine)
        , expected(expected) {}

    int replies = 0;
    int timeouts = 0;

    void sendEcho(const QHostAddress& address, int timeoutMs, QObject* receiver,
                  Done done) override {
        engine->sendEcho(address, timeoutMs, receiver, [this, done = std::move(done)](int ms) {
            ++(ms >= 0 ? replies : timeouts);
            done(ms);
            if (replies + timeouts == expected)
                QCoreApplication::quit();
        });
    }

private:
    Platform::EchoSource* engine;
    int expected;
};

QHostAddress nthAddress(const char* base, int n) {
    return QHostAddress(QHostAddress(QString::fromLatin1(base)).toIPv4Address() + 1 + n);
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"socket", "datagram, raw or automatic", "kind", "automatic"},
                       {"answering", "servers that answer (from 127.1.0.1)", "n", "100"},
                       {"silent", "servers that never answer (from 127.2.0.1)", "n", "100"}});
    parser.addHelpOption();
    parser.process(app);

    using Socket = Platform::IcmpEchoEngine::Socket;
    const QString kind = parser.value("socket");
    const Socket socket = kind == "datagram" ? Socket::Datagram
                          : kind == "raw"    ? Socket::Raw
                                             : Socket::Automatic;
    const int answering = parser.value("answering").toInt();
    const int silent = parser.value("silent").toInt();
    const int servers = answering + silent;

    Platform::IcmpEchoEngine engine(socket);
    if (!engine.isAvailable()) {
        std::fprintf(stderr, "%s socket: not permitted here\n", qPrintable(kind));
        return 1;
    }
    std::vector<std::unique_ptr<PingService>> services;
    for (int i = 0; i < servers; ++i) {
        services.push_back(std::make_unique<PingService>());
        services.back()->setAddress(i < answering ? nthAddress("127.1.0.0", i)
                                                  : nthAddress("127.2.0.0", i - answering));
    }
    CountingSource counting(&engine, servers * 4);
    PingService::setEchoSource(&counting);
    int reportedAnswering = 0;
    int reportedSilent = 0;
    for (int i = 0; i < servers; ++i)
        QObject::connect(services[i].get(), &PingService::pingChanged,
                         [&, i] { ++(i < answering ? reportedAnswering : reportedSilent); });

    QElapsedTimer timer;
    timer.start();
    for (const auto& service : services)
        service->measure();
    if (servers > 0)
        app.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;

    std::printf("%-9s socket: %d servers (%d answering, %d silent), 4 echoes of 1000 ms each: "
                "every round finished after %.3f s; %d + %d servers reported, %d replies, "
                "%d time-outs\n",
                qPrintable(kind), servers, answering, silent, seconds, reportedAnswering,
                reportedSilent, counting.replies, counting.timeouts);
    if (reportedAnswering != answering || reportedSilent != 0)
        std::printf("  unexpected: silent servers must drop echoes (run through bench_ping.sh)\n");
    PingService::setEchoSource(nullptr);
    return 0;
}
