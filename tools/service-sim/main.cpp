// Stand-alone service simulator: serves the API on loopback until SIGINT or SIGTERM.
#include "ServiceSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>

#include <arpa/inet.h>

namespace {

// Uses XDG_CACHE_HOME when it is set and non-empty, and otherwise ~/.cache. For example, a home of
// /home/u gives /home/u/.cache/tarn-service-sim.
QString defaultCertDir() {
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    const QString base =
        cache.isEmpty() ? QDir::homePath() + "/.cache" : QString::fromLocal8Bit(cache);
    return base + "/tarn-service-sim";
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tarn-service-sim");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Simulates the Tarn VPN service API over HTTPS on the loopback interface.");
    parser.addHelpOption();
    const QCommandLineOption host("host", "Loopback address or name to listen on.", "address",
                                  "127.0.0.1");
    const QCommandLineOption port("port", "TCP port; 0 picks a free one.", "port", "8443");
    const QCommandLineOption certDir(
        "cert-dir", "Directory for ca.pem, server.pem, server-key.pem.", "dir", defaultCertDir());
    const QCommandLineOption idleStop(
        "idle-stop", "Stop after this many seconds without a request.", "seconds", "0");
    const QCommandLineOption profileTemplate(
        "profile-template", "OpenVPN profile template with {{PLACEHOLDERS}}.", "file");
    const QCommandLineOption remoteHost(
        "profile-remote-host", "Remote host written into profiles (default: the server's ip).",
        "host");
    const QCommandLineOption remotePort("profile-remote-port", "Remote port written into profiles.",
                                        "port", "1194");
    const QCommandLineOption codes("codes", "Access codes file (see data/codes.json).", "file");
    const QCommandLineOption servers("servers", "Server list file (see data/servers.json).",
                                     "file");
    const QCommandLineOption tokenLifetime("token-lifetime", "Access token lifetime in seconds.",
                                           "seconds", "600");
    const QCommandLineOption printCa("print-ca",
                                     "Create the certificates if needed, print the CA path, exit.");
    const QCommandLineOption iconPaths(
        "icon-paths", "Give flag icons as paths on the API host instead of full URLs.");
    const QCommandLineOption quiet("quiet", "Do not log requests.");
    const QCommandLineOption allowNamespace(
        "allow-namespace-address",
        "Accept a --host that is not loopback, but only when running inside a network namespace "
        "other than the system's (ip netns exec).");
    const QCommandLineOption certIp(
        "cert-ip", "Also name this IP address in the server certificate (repeatable).", "address");
    const QCommandLineOption logPeers("log-peers", "Name the caller's address in each log line.");
    parser.addOptions({host, port, certDir, idleStop, profileTemplate, remoteHost, remotePort,
                       codes, servers, tokenLifetime, printCa, iconPaths, quiet, allowNamespace,
                       certIp, logPeers});
    parser.process(app);

    // Each toInt reports through its flag, and all four flags are checked together after parsing.
    bool portOk = false, idleOk = false, remotePortOk = false, lifetimeOk = false;
    tarn::ServiceSim::Options options;
    options.host = parser.value(host).toStdString();
    options.port = parser.value(port).toInt(&portOk);
    options.certDir = parser.value(certDir).toStdString();
    // Seconds become milliseconds; the default of 0 means no idle stop.
    options.idleStopMs = parser.value(idleStop).toInt(&idleOk) * 1000;
    options.profileTemplatePath = parser.value(profileTemplate).toStdString();
    options.profileRemoteHost = parser.value(remoteHost).toStdString();
    options.profileRemotePort = parser.value(remotePort).toInt(&remotePortOk);
    options.codesPath = parser.value(codes).toStdString();
    options.serversPath = parser.value(servers).toStdString();
    options.accessTokenLifetime =
        std::chrono::seconds(parser.value(tokenLifetime).toInt(&lifetimeOk));
    // Icons get full URLs unless --icon-paths is given.
    options.absoluteIconUrls = !parser.isSet(iconPaths);
    options.allowNamespaceHost = parser.isSet(allowNamespace);
    options.logPeerAddress = parser.isSet(logPeers);
    // Each --cert-ip must parse as IPv4 or IPv6 text; in6_addr is large enough to hold either. The
    // first bad value ends the program with code 2.
    for (const QString& ip : parser.values(certIp)) {
        in6_addr parsed{};
        const QByteArray text = ip.toLatin1();
        if (inet_pton(AF_INET, text.constData(), &parsed) != 1 &&
            inet_pton(AF_INET6, text.constData(), &parsed) != 1) {
            std::cerr << "tarn-service-sim: --cert-ip needs an IP address, not " << qPrintable(ip)
                      << '\n';
            return 2;
        }
        // The text is stored as the user typed it, not normalised.
        options.extraCertIps.push_back(ip.toStdString());
    }
    // Exit code 2 marks bad usage, and 1 marks a failure at run time.
    if (!portOk || !idleOk || !remotePortOk || !lifetimeOk || options.port < 0 ||
        options.port > 65535 || options.idleStopMs < 0) {
        std::cerr << "tarn-service-sim: numeric option out of range\n";
        return 2;
    }
    if (!parser.isSet(quiet)) {
        // A logger is set only without --quiet. It writes a local HH:MM:SS stamp, and the 16-byte
        // buffer holds those eight characters plus the terminator.
        options.log = [](const std::string& line) {
            char stamp[16];
            const std::time_t t = std::time(nullptr);
            std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&t));
            std::cerr << stamp << ' ' << line << std::endl;
        };
    }

    tarn::ServiceSim sim(options);
    // With --print-ca the certificates are created or reused and the CA path is printed, without
    // starting the server.
    if (parser.isSet(printCa)) {
        if (!sim.prepareCertificates()) {
            std::cerr << "tarn-service-sim: " << sim.errorString() << '\n';
            return 1;
        }
        std::cout << sim.caCertPath() << std::endl;
        return 0;
    }

    // Block the stop signals in every thread; the main thread collects them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This must come before sim.start, because threads created later inherit the mask. The signals
    // then reach only sigtimedwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (!sim.start()) {
        std::cerr << "tarn-service-sim: " << sim.errorString() << '\n';
        return 1;
    }
    std::cout << "Base URL:  " << sim.baseUrl() << '\n'
              << "CA:        " << sim.caCertPath() << '\n'
              << "Demo code: " << tarn::ServiceSim::demoCode << '\n'
              << "Trust the CA in the client with TARN_API_CA=" << sim.caCertPath() << std::endl;

    // The wait wakes every 200 ms to check whether the simulator has stopped on its own.
    const timespec tick{0, 200 * 1000 * 1000};
    int received = -1;
    // sigtimedwait returns the signal number, or -1 on timeout or interruption. The loop ends on a
    // signal or when isRunning turns false.
    while (sim.isRunning() && received < 0)
        received = sigtimedwait(&stopSignals, nullptr, &tick);
    sim.stop();
    // A positive result means a signal ended the run; otherwise the server had already stopped
    // itself.
    std::cout << (received > 0 ? "Stopped by signal." : "Stopped after idle time.") << std::endl;
    return 0;
}
