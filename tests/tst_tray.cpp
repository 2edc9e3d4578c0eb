/*
 * Exercises the tray against a running service simulator and the shared AppCore: the state icon's
 * size and dot colour, the connect entry's text and enabled state for each connection state, the
 * fixed tail of the menu, the show/hide entry, and that menu entries only emit signals. Server
 * entries are checked to appear in the order their flag images finish downloading, and a server
 * entry or the connect entry, while logged out, only asks for the window. Every test uses the one
 * SystemTray instance taken in initTestCase, so the menu a test sees carries what earlier tests
 * left in it.
 */
#include "SimFixture.h"
#include "api/SettingsController.h"
#include "app/AppCore.h"
#include "app/Startup.h"
#include "app/SystemTray.h"
#include "servers/VpnServer.h"

#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

class TestTray : public QObject {
    Q_OBJECT

    SystemTray* tray = nullptr;
    // Owned by the test object, so the simulator keeps answering for every test and goes away with
    // it.
    std::unique_ptr<tarn::ServiceSim> sim;

private Q_SLOTS:
    void initTestCase() {
        // The trusted CA is read once, at the first exchange: the simulator comes first.
        sim = startSim();
        // Offline, the session fetches no catalogue whose flags would crowd the menu.
        SettingsController::setConnectivityProbe([] { return false; });
        AppCore::instance()->init();
        // The tray is the process-wide instance that every later test changes in turn.
        tray = SystemTray::instance();
    }

    void stateIcon_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("dot");
        QTest::newRow("Disconnected")
            << int(ConnectionController::Disconnected) << QColor(255, 0, 0);
        QTest::newRow("Disconnecting")
            << int(ConnectionController::Disconnecting) << QColor(192, 192, 192);
        QTest::newRow("Connected") << int(ConnectionController::Connected) << QColor(0, 255, 0);
        QTest::newRow("Connecting")
            << int(ConnectionController::Connecting) << QColor(250, 162, 30);
    }

    void stateIcon() {
        QFETCH(int, state);
        QFETCH(QColor, dot);
        const QImage logo(":/assets/logo.svg");
        QVERIFY(!logo.isNull());
        const QImage icon = SystemTray::stateIcon(ConnectionController::State(state));
        // The icon canvas is the logo scaled by 1.2 and truncated: a 100×100 logo gives a 120×120
        // icon.
        QCOMPARE(icon.size(), QSize(int(logo.width() * 1.2), int(logo.height() * 1.2)));
        // The top-left corner must be fully transparent.
        QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
        // The dot's middle, in the lower right part of the canvas.
        const QPoint middle(int(logo.width() * 0.85), int(logo.height() * 0.85));
        // Only RGB is compared, so the dot's alpha plays no part.
        QCOMPARE(icon.pixelColor(middle).rgb(), dot.rgb());
    }

    void menuFollowsTheState_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // Only the disconnected state offers Connect; while disconnecting the entry reads
        // Disconnect but is disabled.
        QTest::newRow("Disconnected")
            << int(ConnectionController::Disconnected) << "Connect" << true;
        QTest::newRow("Disconnecting")
            << int(ConnectionController::Disconnecting) << "Disconnect" << false;
        QTest::newRow("Connected") << int(ConnectionController::Connected) << "Disconnect" << true;
        QTest::newRow("Connecting")
            << int(ConnectionController::Connecting) << "Disconnect" << true;
    }

    void menuFollowsTheState() {
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        // The slot is called directly, so no real connection is needed to drive the menu.
        tray->onConnectionStateChanged(ConnectionController::State(state));
        QCOMPARE(tray->connectAction()->text(), text);
        QCOMPARE(tray->connectAction()->isEnabled(), enabled);
    }

    void menuLayout() {
        tray->retranslate();
        QStringList texts;
        for (QAction* action : tray->menu()->actions())
            texts << (action->isSeparator() ? "-" : action->text());
        QCOMPARE(texts.first(), QString("Connect"));
        // Only the last seven entries are fixed; server entries go between the connect entry and
        // this tail.
        QCOMPARE(texts.mid(texts.size() - 7),
                 (QStringList{"-", "Buy", "Support", "Settings", "-", "Show", "Quit"}));
    }

    void windowActiveDrivesShowHide() {
        QSignalSpy changed(tray, &SystemTray::windowActiveChanged);
        tray->setWindowActive(true);
        QCOMPARE(tray->showHideAction()->text(), QString("Hide"));
        // A second true is no change, so the signal count stays at one.
        tray->setWindowActive(true);
        QCOMPARE(changed.count(), 1);
        tray->setWindowActive(false);
        QCOMPARE(tray->showHideAction()->text(), QString("Show"));
        // A language change keeps the real window state.
        tray->retranslate();
        QCOMPARE(tray->showHideAction()->text(), QString("Show"));
    }

    void signalsOnly_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("Buy") << -5 << QByteArray(SIGNAL(buyTriggered()));
        QTest::newRow("Support") << -4 << QByteArray(SIGNAL(supportTriggered()));
        QTest::newRow("Settings") << -3 << QByteArray(SIGNAL(settingsTriggered()));
        QTest::newRow("Show") << -1 << QByteArray(SIGNAL(showTriggered()));
    }

    void signalsOnly() {
        QFETCH(int, index);
        QFETCH(QByteArray, signal);
        const QList<QAction*> actions = tray->menu()->actions();
        // The index reduces to size - 1 + index: -5 picks the sixth entry from the end, Buy, and
        // -1 picks Show, just above Quit.
        QAction* action = actions.at(actions.size() - 1 + index + 1 - 1);
        // The string form of the signal lets each data row spy on a different signal.
        QSignalSpy spy(tray, signal.constData());
        action->trigger();
        QCOMPARE(spy.count(), 1);
    }

    void serverEntriesInTheOrderTheirFlagsArrive() {
        QQmlEngine engine;
        Startup::prepareEngine(engine);
        AppCore::instance()->setEngine(&engine);
        // Ids of their own, so that flags the catalogue already fetched do not answer for them.
        sim->setDelay("/static/flags/de.png", 800);
        VpnServer slow(1, "127.0.0.1", "Slowtown",
                       QString::fromStdString(sim->flagUrl("de")) + "?slow", {}, false, "de");
        VpnServer fast(2, "127.0.0.1", "Fastville",
                       QString::fromStdString(sim->flagUrl("fr")) + "?fast", {}, false, "fr");
        tray->addServer(&slow);
        tray->addServer(&fast);
        QStringList texts;
        auto menuTexts = [this] {
            QStringList list;
            for (QAction* action : tray->menu()->actions())
                list << action->text();
            return list;
        };
        // Slowtown is expected last; waiting up to ten seconds for it covers the 800 ms delay.
        QTRY_VERIFY_WITH_TIMEOUT((texts = menuTexts()).contains("Slowtown"), 10000);
        // Entries go in the order their flags finish, below the connect entry.
        QVERIFY2(texts.indexOf("Fastville") > 0, qPrintable(texts.join("|")));
        QVERIFY(texts.indexOf("Fastville") < texts.indexOf("Slowtown"));
        // The text looked up at Buy's index is Buy itself, so this places Slowtown above the fixed
        // tail.
        QVERIFY(texts.indexOf("Slowtown") <
                texts.indexOf(tray->menu()->actions().at(texts.indexOf("Buy"))->text()));
        // The last server entry carries its downloaded flag as its icon.
        QVERIFY(!tray->serverActions().last()->icon().isNull());

        // Logged out, a server entry only asks for the window.
        QSignalSpy serverSpy(tray, &SystemTray::serverTriggered);
        tray->serverActions().last()->trigger();
        QCOMPARE(serverSpy.count(), 1);
        // The id sent is 1, Slowtown's, so the last server entry is the one whose flag finished
        // last.
        QCOMPARE(serverSpy.first().at(0).toInt(), 1);
        // Triggering the entry started no connection.
        QCOMPARE(AppCore::instance()->connectContr()->state(), ConnectionController::Disconnected);
        AppCore::instance()->setEngine(nullptr);
    }

    void loggedOutConnectOnlyAsksForTheWindow() {
        // The test relies on no login having happened in this run.
        QVERIFY(!AppCore::instance()->settingsContr()->isAuth());
        QSignalSpy connectSpy(tray, &SystemTray::connectTriggered);
        QSignalSpy stateSpy(AppCore::instance()->connectContr(),
                            &ConnectionController::stateChanged);
        tray->connectAction()->trigger();
        QCOMPARE(connectSpy.count(), 1);
        // No state change means the tray started no connection itself.
        QCOMPARE(stateSpy.count(), 0);
    }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
