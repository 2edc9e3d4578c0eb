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

const QCommandLineOption connectOption(
    "connect", "Once logged in and the server list has arrived, connect to the selected server.");

void describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription("Tarn VPN desktop client");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(connectOption);
}

// --help and --version are answered before a display is needed. Nothing else can be judged yet:
// the toolkit's own options (-platform, -style, -reverse, a session manager's -session ...) are
// only known, and taken out of the arguments, by the GUI application.
void answerHelpOrVersion(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString request = Startup::helpOrVersionRequest(arguments);
    if (request.isEmpty())
        return;
    QCoreApplication console(argc, argv);
    setIdentity();
    QCommandLineParser parser;
    describeOptions(parser);
    // Prints the answer and ends the process.
    parser.process(QStringList{arguments.value(0), request});
}

void checkServiceSettings() {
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
}

// Reads the arguments the GUI application left after taking out its own; refuses unknown ones.
Options processCommandLine(const QCoreApplication& app) {
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(app);
    return Options{parser.isSet(connectOption)};
}
} // namespace

int main(int argc, char* argv[]) {
    answerHelpOrVersion(argc, argv);
    checkServiceSettings();

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    setIdentity();
    QGuiApplication::setApplicationDisplayName("Tarn VPN");
    const Options options = processCommandLine(app);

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
