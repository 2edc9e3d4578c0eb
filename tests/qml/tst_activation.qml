import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Qt.labs.settings 1.1
import com.Brindle.lib 1.0

Item {
    id: root

    width: 387
    height: 656

    readonly property string activationPage: Qt.resolvedUrl("../../qml/pages/Activation.qml")
    readonly property string obtainKeyPath: "/api/v2/token/obtain/key/"

    StackView {
        id: stack

        anchors.fill: parent
    }

    Component {
        id: storeComponent

        Settings {
            property bool remember: false
            property string code: ""
        }
    }

    TestCase {
        name: "ActivationPage"
        when: windowShown

        property var page

        function find(name) {
            var item = findChild(page, name)
            verify(item, "no item " + name)
            return item
        }

        function codeField() { return find("codeField") }
        function input() { return codeField().textField }
        function loginButton() { return find("loginButton") }

        // The remembered login as the settings store holds it.
        function storeLogin(remember, code) {
            var store = storeComponent.createObject(root)
            store.remember = remember
            store.code = code
            store.destroy()
            wait(0)
        }

        function stored(key) {
            var store = storeComponent.createObject(root)
            var value = store.value(key, "")
            store.destroy()
            return String(value)
        }

        function openPage(properties) {
            page = stack.push(root.activationPage, properties || {}, StackView.Immediate)
            verify(page)
            // The card slides down into place before anything on it is pressed.
            tryCompare(find("card"), "y", -30, 2000)
            return page
        }

        function typeText(text) {
            input().forceActiveFocus()
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }

        function logOut() {
            if (AppCore.settingsContr.isAuth)
                AppCore.settingsContr.logout()
            compare(AppCore.settingsContr.isAuth, false)
        }

        function init() {
            stack.clear(StackView.Immediate)
            // Pages write their settings when they go; let that happen before the reset.
            wait(0)
            logOut()
            storeLogin(false, "")
            testSim.clearFaults()
            testSim.clearRequests()
        }

        function cleanupTestCase() {
            stack.clear(StackView.Immediate)
            wait(0)
            logOut()
            storeLogin(false, "")
        }

        function test_loginWithoutRememberForgetsTheCode() {
            openPage()
            typeText(testSim.demoCode)
            compare(stored("code"), "")
            mouseClick(loginButton())
            tryVerify(function() { return AppCore.settingsContr.isAuth }, 10000)
            tryCompare(stack, "depth", 2, 2000)
            compare(stack.currentItem.objectName, "Connect")
            compare(input().text, "")
            compare(stored("code"), "")
        }

        function test_loginWithRememberKeepsTheCode() {
            openPage()
            mouseClick(find("rememberBox"))
            verify(find("rememberBox").checked)
            typeText(testSim.demoCode)
            // Each keystroke is stored as it comes.
            compare(stored("code"), testSim.demoCode)
            tryVerify(function() { return stored("remember") === "true" }, 2000)
            mouseClick(loginButton())
            tryVerify(function() { return AppCore.settingsContr.isAuth }, 10000)
            tryCompare(stack, "depth", 2, 2000)
            compare(input().text, testSim.demoCode)
            compare(stored("code"), testSim.demoCode)
        }

        function test_rememberedCodeFillsANewPage() {
            storeLogin(true, "111111111111111")
            openPage()
            verify(find("rememberBox").checked)
            compare(input().text, "111111111111111")
        }

        function test_switchingRememberOnAndOff() {
            openPage()
            typeText("42")
            compare(stored("code"), "")
            mouseClick(find("rememberBox"))
            compare(stored("code"), "42")
            mouseClick(find("rememberBox"))
            compare(stored("code"), "")
            tryVerify(function() { return stored("remember") === "false" }, 2000)
        }

        function test_failedLoginTellsWhy_data() {
            return [
                { tag: "unknown code", code: "999999999999999", message: "Key not found." },
                { tag: "expired code", code: "500000000000001", message: "The code is incorrect or has expired" },
                { tag: "device limit", code: "600000000000001",
                  message: "The maximum number of devices for this key has been reached." }
            ]
        }

        function test_failedLoginTellsWhy(data) {
            openPage()
            typeText(data.code)
            mouseClick(loginButton())
            tryCompare(codeField(), "errorText", data.message, 10000)
            compare(String(find("errorLine").color), "#ff0000")
            tryCompare(find("errorLine"), "opacity", 1, 1000)
            compare(loginButton().requestSending, false)
            verify(loginButton().enabled)
            compare(AppCore.settingsContr.isAuth, false)
            compare(stack.depth, 1)

            input().forceActiveFocus()
            keyClick(Qt.Key_Backspace)
            compare(codeField().errorText, "")
        }

        function test_returnOnAnEmptyFieldSaysTheCodeIsEmpty() {
            openPage()
            verify(!loginButton().enabled)
            input().forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryCompare(codeField(), "errorText", "Auth code is empty", 2000)
            compare(loginButton().requestSending, false)
            compare(testSim.requestCount(root.obtainKeyPath), 0)
        }

        function test_onlyDigitsUpToFifteen_data() {
            return [
                { tag: "letters refused", typed: "12a3b", text: "123" },
                { tag: "sixteenth digit refused", typed: "1234567890123456", text: "123456789012345" }
            ]
        }

        function test_onlyDigitsUpToFifteen(data) {
            openPage()
            typeText(data.typed)
            compare(input().text, data.text)
        }

        function test_doublePressSendsOneRequest() {
            testSim.setDelay(root.obtainKeyPath, 800)
            openPage()
            typeText("999999999999999")
            mouseClick(loginButton())
            verify(loginButton().requestSending)
            verify(find("loginSpinner").visible)
            mouseClick(loginButton())
            tryCompare(codeField(), "errorText", "Key not found.", 10000)
            compare(testSim.requestCount(root.obtainKeyPath), 1)
            verify(!find("loginSpinner").visible)
        }

        function test_errorHandedOverBySplash_data() {
            return [
                { tag: "device limit", reason: "connections_limit", shown: "Too many devices" },
                { tag: "other reason", reason: "key_not_found", shown: "" }
            ]
        }

        function test_errorHandedOverBySplash(data) {
            storeLogin(true, "600000000000001")
            openPage({ _error: { message: "Too many devices", responceCode: 403, errorReason: data.reason } })
            // The remembered code is filled in first, so it does not wipe the message.
            compare(input().text, "600000000000001")
            compare(codeField().errorText, data.shown)
        }

        function test_autorunBoxFollowsAndSetsTheLogonTask() {
            var before = AppSettings.autostart()
            openPage()
            var box = find("autorunBox")
            compare(box.checked, before)
            mouseClick(box)
            compare(box.checked, !before)
            compare(AppSettings.autostart(), !before)
            mouseClick(box)
            compare(AppSettings.autostart(), before)
        }

        function test_logoutReturnsToActivation() {
            var activation = openPage()
            typeText(testSim.demoCode)
            mouseClick(loginButton())
            tryCompare(stack, "depth", 2, 10000)
            AppCore.settingsContr.logout()
            tryCompare(stack, "depth", 1, 2000)
            compare(stack.currentItem, activation)
            compare(loginButton().requestSending, false)
            compare(stored("code"), "")
        }
    }
}
