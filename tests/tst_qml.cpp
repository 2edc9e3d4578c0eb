#include "app/AppCore.h"
#include "app/Startup.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// Gives the QML cases the same module and singletons that the program registers.
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() {
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        Startup::registerQmlSingletons();
        AppCore::instance();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->rootContext()->setContextProperty("appLayoutDirection",
                                                  int(QGuiApplication::layoutDirection()));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tarn_qml, Setup)
#include "tst_qml.moc"
