/*
 * Checks the application's startup wiring with Qt Test: which Windows versions get software
 * rendering, that the QML singletons resolve to the same process-wide objects C++ holds and
 * outlive their engine, that two controller types cannot be created from QML, that the layout
 * direction reaches QML as a live context property, and that the main window loads with a fixed
 * size and colour. AppCore is one shared instance, so each test that gives it an engine takes the
 * engine back before that engine is destroyed.
 */
#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "app/Startup.h"
#include "connect/ConnectionController.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT

    static QObject* create(QQmlEngine& engine, const QByteArray& qml, QString* errors = nullptr) {
        // The component is built on the caller's engine, so context properties prepared on that
        // engine are visible to the QML text.
        QQmlComponent component(&engine);
        // The fixed URL gives the inline text a location for resolving imports and for naming it
        // in error messages.
        component.setData(qml, QUrl("qrc:/test.qml"));
        QObject* object = component.create();
        if (errors)
            *errors = component.errorString();
        // A null return means creation failed; callers that expect this pass errors to read why.
        return object;
    }

private Q_SLOTS:
    // Registration has to happen before any engine in this run parses an import of the library.
    void initTestCase() { Startup::registerQmlSingletons(); }

    void softwareRenderingOnlyForServicePackSeven_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("software");
        // Only the service-pack-1 form of 7 asks for software rendering, in either case; plain 7,
        // 8.1 and 10 do not.
        QTest::newRow("7sp1") << "7sp1" << true;
        QTest::newRow("7SP1 upper case") << "7SP1" << true;
        QTest::newRow("7") << "7" << false;
        QTest::newRow("8.1") << "8.1" << false;
        QTest::newRow("10") << "10" << false;
    }

    void softwareRenderingOnlyForServicePackSeven() {
        QFETCH(QString, version);
        QFETCH(bool, software);
        QCOMPARE(Startup::needsSoftwareRendering(version), software);
    }

    void singletonsAreTheBackendObjects() {
        QScopedPointer<QQmlEngine> engine(new QQmlEngine);
        QScopedPointer<QObject> object(create(*engine, R"(
            import QtQml 2.15
            import com.Brindle.lib 1.0
            QtObject {
                property var core: AppCore
                property var settings: AppSettings
                property var logs: LogsWriter
                property int connected: ConnectionController.Connected
                property int authenticating: OVPNConnection.Authenticating
                property var settingsContr: AppCore.settingsContr
            })"));
        QVERIFY(object);
        // Each singleton must be the very instance C++ holds, not one made for this engine.
        QCOMPARE(object->property("core").value<QObject*>(), AppCore::instance());
        QCOMPARE(object->property("settings").value<QObject*>(), AppSettings::instance());
        QCOMPARE(object->property("logs").value<QObject*>(), LogsWriter::instance());
        QCOMPARE(object->property("settingsContr").value<QObject*>(),
                 AppCore::instance()->settingsContr());
        // The enum values are pinned as numbers, so reordering either enum fails here.
        QCOMPARE(object->property("connected").toInt(), 2);
        QCOMPARE(object->property("authenticating").toInt(), 3);

        // The engine going away must leave the process-wide objects alive.
        object.reset();
        engine.reset();
        // Reading the name after the engine is gone shows AppCore was not deleted with it.
        QCOMPARE(AppCore::instance()->objectName(), QString());
        QVERIFY(AppCore::instance()->settingsContr());
        LogsWriter::write("still alive");
    }

    void uncreatableTypes_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("ConnectionController") << QByteArray("ConnectionController");
        QTest::newRow("OVPNConnection") << QByteArray("OVPNConnection");
    }

    void uncreatableTypes() {
        QFETCH(QByteArray, type);
        QQmlEngine engine;
        QString errors;
        QScopedPointer<QObject> object(
            create(engine, "import com.Brindle.lib 1.0\n" + type + " {}\n", &errors));
        QVERIFY(!object);
        QVERIFY2(errors.contains("This class cannot be created from QML"), qPrintable(errors));
    }

    void layoutDirectionReachesQml() {
        QQmlApplicationEngine engine;
        // prepareEngine publishes appLayoutDirection as a context property, starting at the
        // application's direction, here left to right.
        Startup::prepareEngine(engine);
        QCOMPARE(engine.rootContext()->contextProperty("appLayoutDirection").toInt(),
                 int(Qt::LeftToRight));
        QScopedPointer<QObject> object(create(
            engine, "import QtQml 2.15\nQtObject { property bool rtl: appLayoutDirection === "
                    "Qt.RightToLeft }\n"));
        QVERIFY(object);
        QCOMPARE(object->property("rtl").toBool(), false);

        // Declaring the message makes the test fail if the change is not logged.
        QTest::ignoreMessage(QtDebugMsg, "layout direction changed RightToLeft");
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // The context property follows the application at once, and the rtl binding re-evaluates
        // with it.
        QCOMPARE(engine.rootContext()->contextProperty("appLayoutDirection").toInt(), 1);
        QCOMPARE(object->property("rtl").toBool(), true);

        QTest::ignoreMessage(QtDebugMsg, "layout direction changed LeftToRight");
        // Restoring left to right keeps later tests from starting in a right-to-left layout.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(engine.rootContext()->contextProperty("appLayoutDirection").toInt(), 0);
    }

    void mainWindowLoads() {
        QQmlApplicationEngine engine;
        // The engine is handed to AppCore before main.qml loads and taken back at the end, since
        // it is local to this test.
        AppCore::instance()->setEngine(&engine);
        Startup::prepareEngine(engine);
        engine.load(QUrl("qrc:/qml/main.qml"));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(387, 656));
        // Equal minimum and maximum sizes leave the window unresizable, in line with the missing
        // maximize button.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->color(), QColor("#EFF3F6"));
        QVERIFY(window->isVisible());
        QVERIFY(!(window->flags() & Qt::WindowMaximizeButtonHint));
        AppCore::instance()->setEngine(nullptr);
    }

    void connectControllerSetterEmitsOnChange() {
        AppCore* core = AppCore::instance();
        ConnectionController* original = core->connectContr();
        QSignalSpy spy(core, &AppCore::connectContrChanged);
        // Setting the controller it already holds emits nothing; only a real change counts.
        core->setConnectContr(original);
        QCOMPARE(spy.count(), 0);
        ConnectionController other;
        core->setConnectContr(&other);
        QCOMPARE(spy.count(), 1);
        // The original goes back before other leaves scope, so AppCore never keeps a pointer to a
        // destroyed controller.
        core->setConnectContr(original);
        QCOMPARE(spy.count(), 2);
    }

    void quitWhileDisconnectedEndsTheLoopAtOnce() {
        QEventLoop loop;
        // The zero-delay timer makes quitApplication run inside loop.exec(), with no connection in
        // progress.
        QTimer::singleShot(0, AppCore::instance(), &AppCore::quitApplication);
        // A guard that ends the loop with 2 after five seconds, so a quit that waits on something
        // fails instead of hanging.
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(2); });
        QCOMPARE(loop.exec(), 0);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
