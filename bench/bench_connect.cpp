// What the client adds to bringing a tunnel up: the time from handing the service's profile
// answer to OVPNConnection until connected(), against the time a bare management client needs
// with the same openvpn command line and the same server in the same run.
//
// openvpn ends --route-delay 2 on its whole-second timers, so its own share of a round varies
// by about a second from round to round, for both clients alike. Besides the end-to-end figures
// the benchmark therefore times openvpn from outside (when it opens its log, and when it logs
// "Initialization Sequence Completed"), and also compares what remains: the time before openvpn
// runs plus the time from its completion to the client noticing it.
//
// bench_connect.sh starts the server (a real OpenVPN server in a network namespace; needs root)
// and passes its answer here.
#include "connect/OVPNConnection.h"
#include "connect/OVPNProfileWriter.h"
#include "settings/AppSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
constexpr int roundTimeoutMs = 30000;

double msSince(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

// Runs the event loop until done() turns true or the time is up. The figures are taken where
// the events happen, so the polling here does not blur them.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done()) {
        poll.start();
        loop.exec();
    }
    return done();
}

// Watches openvpn's log on a thread of its own, so that the times it notes do not depend on
// when the client's event loop gets round to it.
class LogWatch {
public:
    explicit LogWatch(const QString& path)
        : m_path(path)
        , m_name(QFile::encodeName(QFileInfo(path).fileName())) {
        m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        m_stop = eventfd(0, EFD_CLOEXEC);
        if (m_inotify < 0 || m_stop < 0 ||
            inotify_add_watch(m_inotify,
                              QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              IN_CREATE | IN_MODIFY) < 0)
            return;
        m_thread = std::thread([this] { run(); });
    }
    ~LogWatch() {
        if (m_thread.joinable()) {
            const uint64_t one = 1;
            [[maybe_unused]] ssize_t written = ::write(m_stop, &one, sizeof one);
            m_thread.join();
        }
        for (int fd : {m_inotify, m_stop})
            if (fd >= 0)
                ::close(fd);
    }
    bool isValid() const { return m_thread.joinable(); }

    // Times from now on are taken on timer; the log of an earlier round is gone.
    void begin(const QElapsedTimer* timer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        QFile::remove(m_path);
        m_timer = timer;
        m_opened.reset();
        m_completed.reset();
    }
    void end() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_timer = nullptr;
    }
    std::optional<double> opened() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_opened;
    }
    std::optional<double> completed() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_completed;
    }

private:
    void run() {
        alignas(inotify_event) char buffer[4096];
        pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
        while (::poll(fds, 2, -1) >= 0 && !(fds[1].revents & POLLIN)) {
            bool ours = false;
            ssize_t n;
            while ((n = ::read(m_inotify, buffer, sizeof buffer)) > 0) {
                for (char* p = buffer; p < buffer + n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(p);
                    ours = ours || (event->len && m_name == event->name);
                    p += sizeof(inotify_event) + event->len;
                }
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!ours || !m_timer)
                continue;
            const double now = msSince(*m_timer);
            if (!m_opened)
                m_opened = now;
            if (!m_completed) {
                QFile log(m_path);
                if (log.open(QIODevice::ReadOnly) &&
                    log.readAll().contains("Initialization Sequence Completed"))
                    m_completed = now;
            }
        }
    }

    QString m_path;
    QByteArray m_name;
    int m_inotify = -1;
    int m_stop = -1;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    const QElapsedTimer* m_timer = nullptr;
    std::optional<double> m_opened, m_completed;
};

struct Round {
    double connected; // answer handed over until the client knows the tunnel is up
    double logOpened; // until openvpn has opened its log: it runs
    double completed; // until openvpn has logged that it is done
    double own() const { return logOpened + (connected - completed); } // the rest is openvpn's
};

std::optional<Round> finish(const char* who, std::optional<double> connected,
                            const LogWatch& watch) {
    // The log line is written before the management notification; give the watch a moment.
    waitFor([&] { return watch.completed().has_value(); }, 1000);
    const auto opened = watch.opened(), completed = watch.completed();
    if (!connected || !opened || !completed) {
        std::fprintf(stderr, "bench_connect: %s: %s\n", who,
                     !connected ? "did not connect" : "openvpn's log was not seen");
        return std::nullopt;
    }
    return Round{*connected, *opened, *completed};
}

// (a) The client as the program uses it.
std::optional<Round> clientRound(const QByteArray& answer, quint16 port, LogWatch& watch) {
    OVPNConnection connection;
    connection.setManagementPort(port);
    OVPNProfileWriter writer(&connection);
    std::optional<double> connectedAt;
    bool down = false;
    QString error;
    QElapsedTimer timer;
    QObject::connect(&connection, &Connection::connected, [&] { connectedAt = msSince(timer); });
    QObject::connect(&connection, &Connection::disconnected, [&] { down = true; });
    QObject::connect(&connection, &Connection::errorOccurred,
                     [&](const QString& message) { error = message; });

    timer.start();
    watch.begin(&timer);
    if (!writer.writeProfile(answer)) {
        std::fprintf(stderr, "bench_connect: %s\n", qPrintable(writer.lastError()));
        return std::nullopt;
    }
    connection.connect();
    waitFor([&] { return connectedAt || down; }, roundTimeoutMs);
    const auto round = finish("the client", connectedAt, watch);
    watch.end();
    if (!error.isEmpty())
        std::fprintf(stderr, "bench_connect: the client reported: %s\n", qPrintable(error));
    connection.disconnect();
    if (!waitFor([&] { return down; }, OVPNConnection::stopTimeoutMs + 5000)) {
        std::fprintf(stderr, "bench_connect: the client did not disconnect\n");
        return std::nullopt;
    }
    return round;
}

// (b) The least a management client can do: write the profile, start openvpn, connect to its
// management port as soon as it listens, ask for state changes, wait for CONNECTED.
std::optional<Round> bareRound(const QByteArray& answer, quint16 port, LogWatch& watch) {
    QProcess openvpn;
    QTcpSocket socket;
    QByteArray received;
    std::optional<double> connectedAt;
    QElapsedTimer timer;
    QTimer retry;
    retry.setSingleShot(true);
    retry.setInterval(2);
    QObject::connect(&retry, &QTimer::timeout,
                     [&] { socket.connectToHost(QHostAddress::LocalHost, port); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&] {
        if (!connectedAt && openvpn.state() != QProcess::NotRunning)
            retry.start();
    });
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write("state on all\r\n"); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        received += socket.readAll();
        // Real-time ">STATE:t,CONNECTED,…" or a history line "t,CONNECTED,…".
        if (!connectedAt && received.contains(",CONNECTED,"))
            connectedAt = msSince(timer);
    });

    timer.start();
    watch.begin(&timer);
    const QByteArray profile = QJsonDocument::fromJson(answer)
                                   .object()
                                   .value("data")
                                   .toObject()
                                   .value("config")
                                   .toObject()
                                   .value("config_file")
                                   .toString()
                                   .toUtf8();
    QFile file(AppSettings::configFileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(profile) != profile.size()) {
        std::fprintf(stderr, "bench_connect: cannot write %s\n", qPrintable(file.fileName()));
        return std::nullopt;
    }
    file.close();
    openvpn.setProgram(AppSettings::openvpnPath());
    openvpn.setArguments({"--management", "127.0.0.1", QString::number(port), "--config",
                          AppSettings::configFileName(), "--log", AppSettings::openvpnLogPath(),
                          "--route-delay", "2"});
    openvpn.setProcessChannelMode(QProcess::MergedChannels);
    openvpn.start();
    socket.connectToHost(QHostAddress::LocalHost, port);
    waitFor([&] { return connectedAt || openvpn.state() == QProcess::NotRunning; }, roundTimeoutMs);
    const auto round = finish("the bare client", connectedAt, watch);
    watch.end();

    socket.abort();
    openvpn.terminate();
    if (!openvpn.waitForFinished(10000)) {
        openvpn.kill();
        openvpn.waitForFinished(2000);
    }
    QFile::remove(AppSettings::configFileName());
    if (!round)
        std::fprintf(stderr, "bench_connect: openvpn said:\n%s\n",
                     openvpn.readAll().right(2000).constData());
    return round;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

int main(int argc, char* argv[]) {
    // Nothing of the user's: the profile, openvpn's log and settings go to a private folder.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "bench_connect: cannot create a temporary folder\n");
        return 1;
    }
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toLocal8Bit());
    QDir::setCurrent(home.path());

    QCoreApplication app(argc, argv);
    // The client's debug chatter would bury the table; warnings still show.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Connect time of the client against that of a bare management client (needs an OpenVPN "
        "server; see bench_connect.sh).");
    parser.addHelpOption();
    parser.addOptions({{"answer", "The service's profile answer (JSON file).", "file"},
                       {"rounds", "Measured rounds of each kind.", "n", "7"},
                       {"management-port", "Management port; 0 picks a free one.", "port", "0"}});
    parser.process(app);

    QFile answerFile(parser.value("answer"));
    if (!parser.isSet("answer") || !answerFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_connect: --answer FILE is needed and must be readable\n");
        return 2;
    }
    const QByteArray answer = answerFile.readAll();
    bool roundsOk = false, portOk = false;
    const int rounds = parser.value("rounds").toInt(&roundsOk);
    int port = parser.value("management-port").toInt(&portOk);
    if (!roundsOk || rounds < 1 || !portOk || port < 0 || port > 65535) {
        std::fprintf(stderr, "bench_connect: bad --rounds or --management-port\n");
        return 2;
    }
    if (port == 0)
        port = freePort();

    const QString logPath = AppSettings::openvpnLogPath();
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    LogWatch watch(logPath);
    if (!watch.isValid()) {
        std::fprintf(stderr, "bench_connect: cannot watch %s\n", qPrintable(logPath));
        return 1;
    }

    std::printf("openvpn %s, management port %d, --route-delay 2 in both; %d rounds of each after "
                "one warm-up round\n",
                qPrintable(AppSettings::openvpnPath()), port, rounds);
    std::printf("Times in ms from the answer. \"own\" leaves out openvpn's time between opening "
                "its log and logging its completion.\n");
    std::printf("%-8s %10s %10s %10s   %10s %10s %10s\n", "round", "client", "bare", "difference",
                "client own", "bare own", "difference");
    std::fflush(stdout);
    std::vector<double> client, bare, clientOwn, bareOwn;
    auto row = [](const char* label, double a, double b, double ownA, double ownB) {
        std::printf("%-8s %10.1f %10.1f %10.1f   %10.1f %10.1f %10.1f\n", label, a, b, a - b, ownA,
                    ownB, ownA - ownB);
        std::fflush(stdout);
    };
    for (int round = 0; round <= rounds; ++round) {
        // Alternating the order keeps a slow drift from landing on one side only.
        const auto p = static_cast<quint16>(port);
        std::optional<Round> a, b;
        if (round % 2) {
            b = bareRound(answer, p, watch);
            a = b ? clientRound(answer, p, watch) : std::nullopt;
        } else {
            a = clientRound(answer, p, watch);
            b = a ? bareRound(answer, p, watch) : std::nullopt;
        }
        if (!a || !b)
            return 1;
        const QByteArray label = round == 0 ? "warm-up" : QByteArray::number(round);
        row(label.constData(), a->connected, b->connected, a->own(), b->own());
        if (round > 0) {
            client.push_back(a->connected);
            bare.push_back(b->connected);
            clientOwn.push_back(a->own());
            bareOwn.push_back(b->own());
        }
    }
    row("median", median(client), median(bare), median(clientOwn), median(bareOwn));
    std::printf("end to end, median client - median bare: %.1f ms (openvpn's whole-second timers "
                "make this vary by up to a second)\n",
                median(client) - median(bare));
    std::printf("overhead of the client (own time), median client - median bare: %.1f ms "
                "(target: under 50 ms)\n",
                median(clientOwn) - median(bareOwn));
    return 0;
}
