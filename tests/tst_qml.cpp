#include "SimControl.h"
#include "SimFixture.h"
#include "app/AppCore.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/SystemTray.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// Gives the QML cases the program's module, singletons and image providers, with the session
// talking to an in-process service simulator.
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() {
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        QGuiApplication::setApplicationDisplayName("Tarn VPN");
        m_sim = startSim();
        m_control = new SimControl(m_sim.get(), this);
        Startup::registerQmlSingletons();
        AppCore::instance();
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        // Each test file gets an engine of its own; the core follows the current one.
        AppCore::instance()->setEngine(engine);
        engine->rootContext()->setContextProperty("testSim", m_control);
        Startup::prepareEngine(*engine);
    }

    void cleanupTestCase() { AppCore::instance()->setEngine(nullptr); }

private:
    std::unique_ptr<tarn::ServiceSim> m_sim;
    SimControl* m_control = nullptr;
};

int main(int argc, char** argv) {
    // The tray menu is a widget, so the cases need a widgets application like the program's.
    QApplication app(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "tarn_qml", nullptr, &setup);
}
#include "tst_qml.moc"
