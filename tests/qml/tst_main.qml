import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import Qt.labs.settings 1.1
import com.Brindle.lib 1.0

Item {
    id: root

    width: 100
    height: 100

    readonly property string mainWindow: Qt.resolvedUrl("../../qml/main.qml")
    readonly property string splashPage: Qt.resolvedUrl("../../qml/pages/LoadingSplashScreen.qml")

    // The program's settings store, where the session keeps the stored access code.
    Settings {
        id: sessionStore
    }

    Component {
        id: placeholder

        Item { objectName: "placeholder" }
    }

    TestCase {
        name: "MainWindow"
        when: windowShown

        property var window
        property var stack

        function logOut() {
            if (AppCore.settingsContr.isAuth)
                AppCore.settingsContr.logout()
            compare(AppCore.settingsContr.isAuth, false)
        }

        function goOnline(online) {
            testSim.setOnline(online)
            AppCore.settingsContr.checkInternetConnection()
            compare(AppCore.settingsContr.isOnline, online)
        }

        function offlineDialog() {
            var dialog = findChild(window, "offlineDialog")
            verify(dialog)
            return dialog
        }

        function waitForPage(name, timeout) {
            tryVerify(function() { return stack.currentItem && stack.currentItem.objectName === name },
                      timeout, "no page " + name)
        }

        // A fresh splash as the only page, the way the window starts.
        function restartSplash() {
            stack.clear(StackView.Immediate)
            stack.push(root.splashPage, {}, StackView.Immediate)
            compare(stack.currentItem.objectName, "LoadingSplashScreen")
        }

        function initTestCase() {
            logOut()
            var component = Qt.createComponent(root.mainWindow)
            compare(component.status, Component.Ready, component.errorString())
            window = component.createObject(null)
            verify(window)
            stack = window.pageStack
            tryCompare(window, "visible", true, 2000)
        }

        function cleanupTestCase() {
            goOnline(true)
            Notifier.parent = root
            window.destroy()
            wait(0)
            logOut()
        }

        function init() {
            testSim.clearFaults()
            goOnline(true)
            window.show()
            window.requestActivate()
        }

        function test_windowIsFixedSize() {
            compare(window.width, 387)
            compare(window.height, 656)
            compare(window.minimumWidth, window.maximumWidth)
            compare(window.minimumHeight, window.maximumHeight)
            compare(String(window.color), "#eff3f6")
            verify(!(window.flags & Qt.WindowMaximizeButtonHint))
            compare(Notifier.parent, window.overlay)
        }

        function test_splashWaitsThenShowsActivation() {
            logOut()
            restartSplash()
            AppCore.loaded()
            wait(2500)
            compare(stack.currentItem.objectName, "LoadingSplashScreen")
            waitForPage("Activation", 2000)
            compare(stack.depth, 1)
        }

        function test_confirmedLoginBeforeTheTimerLeadsToConnect() {
            logOut()
            restartSplash()
            AppCore.loaded()
            AppCore.settingsContr.auth(testSim.demoCode)
            tryVerify(function() { return AppCore.settingsContr.isAuth }, 10000)
            // The later event wins when the timer fires.
            waitForPage("Connect", 5000)
            compare(stack.depth, 1)

            // With the Connect page alone on the stack, logging out replaces it.
            AppCore.settingsContr.logout()
            waitForPage("Activation", 2000)
            compare(stack.depth, 1)
        }

        function test_deviceLimitIsHandedToActivation() {
            logOut()
            restartSplash()
            AppCore.settingsContr.auth("600000000000001")
            waitForPage("Activation", 10000)
            compare(findChild(stack.currentItem, "codeField").errorText,
                    "The maximum number of devices for this key has been reached.")
        }

        function test_unreachableServiceAtLogonEndsOnActivation() {
            logOut()
            // The window's own splash has to be done with the session's first tokens.
            tryVerify(function() { return stack.currentItem.objectName !== "LoadingSplashScreen" },
                      10000)
            restartSplash()
            sessionStore.setValue("authCode", testSim.demoCode)
            testSim.failNext("/api/v2/token/obtain/key/", 3, 500, "")
            // Coming back online logs in with the stored code, as a start does.
            goOnline(false)
            goOnline(true)
            waitForPage("Activation", 20000)
            tryCompare(Notifier, "visible", true, 2000)
            compare(Notifier.text, "Could not reach the service to log in. Please check your connection and try again.")
            verify(Notifier.x >= 0 && Notifier.x + Notifier.width <= window.width,
                   "toast " + Notifier.x + "+" + Notifier.width)
            compare(AppCore.settingsContr.isAuth, false)
            compare(AppCore.settingsContr.currentCode.code, testSim.demoCode)
            logOut()
        }

        function test_offlineDialogFollowsConnectivity() {
            var dialog = offlineDialog()
            compare(dialog.visible, false)
            goOnline(false)
            tryCompare(dialog, "opened", true, 2000)
            compare(dialog.message, "Lost Internet connection. Please check your connection settings and reconnect.")
            compare(dialog.footer.count, 1)
            compare(dialog.footer.itemAt(0).text, "OK")
            goOnline(true)
            tryCompare(dialog, "visible", false, 2000)
        }

        function test_offlineDialogOkClosesItUntilTheNextLoss() {
            var dialog = offlineDialog()
            goOnline(false)
            tryCompare(dialog, "opened", true, 2000)
            mouseClick(dialog.footer.itemAt(0))
            tryCompare(dialog, "visible", false, 2000)
            goOnline(true)
            goOnline(false)
            tryCompare(dialog, "opened", true, 2000)
            goOnline(true)
            tryCompare(dialog, "visible", false, 2000)
        }

        function test_closingHidesTheWindow() {
            window.close()
            compare(window.visible, false)
            // The tray's single click brings it back.
            SystemTray.iconActivated(3)
            tryCompare(window, "visible", true, 2000)
        }

        function test_trayClickHidesAnActiveWindow() {
            tryCompare(window, "active", true, 2000)
            SystemTray.iconActivated(3)
            compare(window.visible, false)
            SystemTray.iconActivated(2)
            compare(window.visible, false)
            SystemTray.iconActivated(3)
            compare(window.visible, true)
        }

        function test_trayMenuLearnsWhetherTheWindowIsShown() {
            tryCompare(window, "active", true, 2000)
            SystemTray.iconActivated(1)
            compare(SystemTray.windowActive, true)
            window.hide()
            SystemTray.iconActivated(1)
            compare(SystemTray.windowActive, false)
            SystemTray.showTriggered()
            compare(window.visible, true)
        }

        function test_traySettingsPushesOnceThenPopsBack() {
            stack.clear(StackView.Immediate)
            stack.push(placeholder, {}, StackView.Immediate)
            window.hide()
            SystemTray.settingsTriggered()
            compare(window.visible, true)
            waitForPage("Settings", 2000)
            var settings = stack.currentItem
            stack.push(placeholder, {}, StackView.Immediate)
            compare(stack.depth, 3)
            SystemTray.settingsTriggered()
            tryCompare(stack, "depth", 2, 2000)
            compare(stack.currentItem, settings)
        }

        function test_trayConnectShowsTheWindowOnlyWhenLoggedOut() {
            logOut()
            window.hide()
            SystemTray.connectTriggered()
            compare(window.visible, true)
            window.hide()
            SystemTray.serverTriggered(201)
            compare(window.visible, true)
        }

        function test_secondStartShowsTheWindow() {
            window.hide()
            SingleInstance.activateWindow()
            compare(window.visible, true)
        }
    }
}
