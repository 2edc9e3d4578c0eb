#include "api/ApiConfig.h"
#include "app/AppCore.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "connect/ConnectionController.h"
#include "connect/OVPNConnection.h"
#include "platform/TerminationSignals.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QQmlApplicationEngine>
#include <QSysInfo>
#include <cstdio>
#include <cstdlib>

namespace {
void setIdentity() {
    QCoreApplication::setApplicationVersion("0.1");
    QCoreApplication::setApplicationName("Tarn VPN");
    QCoreApplication::setOrganizationName("Tarn VPN");
}

struct Options {
    bool connect = false;
};

// Answers --help and --version, and refuses unknown options, before a display is needed.
Options processCommandLine(int argc, char* argv[]) {
    QCoreApplication console(argc, argv);
    setIdentity();
    QCommandLineParser parser;
    parser.setApplicationDescription("Tarn VPN desktop client");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption connect(
        "connect",
        "Once logged in and the server list has arrived, connect to the selected server.");
    parser.addOption(connect);
    parser.process(console);

    const QString problem = Api::baseUrlProblem(Api::baseUrl());
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "Tarn VPN: %s (set TARN_API_URL to the service's https address)\n",
                     qPrintable(problem));
        std::exit(2);
    }
    if (!Api::extraCaProblem().isEmpty()) {
        std::fprintf(stderr, "Tarn VPN: %s (TARN_API_CA)\n", qPrintable(Api::extraCaProblem()));
        std::exit(2);
    }
    return Options{parser.isSet(connect)};
}
} // namespace

int main(int argc, char* argv[]) {
    const Options options = processCommandLine(argc, argv);

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    setIdentity();
    QGuiApplication::setApplicationDisplayName("Tarn VPN");

    // The single-instance guard decides here whether this process goes on.
    if (!SingleInstance::instance()->tryToRun())
        return 0;

    if (Startup::needsSoftwareRendering(QSysInfo::productVersion()))
        qputenv("QMLSCENE_DEVICE", "softwarecontext");

    Startup::registerQmlSingletons();

    int exitCode;
    {
        QQmlApplicationEngine engine;
        AppCore::instance()->setEngine(&engine);
        if (options.connect)
            AppCore::instance()->connectWhenReady();
        Startup::prepareEngine(engine);

        const QUrl url(QStringLiteral("qrc:/qml/main.qml"));
        QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreated, &app,
            [url](QObject* object, const QUrl& objectUrl) {
                if (!object && url == objectUrl) {
                    QCoreApplication::exit(-1);
                    std::fputs("error\n", stdout);
                    std::fflush(stdout);
                }
            },
            Qt::QueuedConnection);

        // SIGTERM and SIGINT take the same way out as the tray's Quit, so destructors run.
        Platform::TerminationSignals termination;
        QObject::connect(&termination, &Platform::TerminationSignals::received, AppCore::instance(),
                         &AppCore::quitApplication);

        engine.load(url);
        exitCode = app.exec();
        AppCore::instance()->setEngine(nullptr);
    }
    return exitCode;
}
