import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import com.Brindle.lib 1.0

Item {
    id: root

    width: 387
    height: 656

    readonly property string connectPage: Qt.resolvedUrl("../../qml/pages/connect/Connect.qml")
    readonly property string profilePath: "/api/v2/keys/own/" + testSim.demoCode + "/connect/openvpn/"

    StackView {
        id: stack

        anchors.fill: parent
    }

    Component {
        id: placeholder

        Item { objectName: "placeholder" }
    }

    // Reads the clipboard back.
    TextEdit {
        id: clipboardReader

        visible: false
    }

    TestCase {
        id: testCase

        name: "ConnectPage"
        when: windowShown

        property var page

        function find(name) {
            var item = findChild(page, name)
            verify(item, "no item " + name)
            return item
        }

        // The rows glide when the tip or the progress comes and goes; a click aims at the end place.
        function settle() {
            wait(400)
        }

        function clipboardText() {
            clipboardReader.text = ""
            clipboardReader.paste()
            return clipboardReader.text
        }

        // The Activation page's remembered code, read and written the way the pages do.
        function loginStore() {
            return Qt.createQmlObject("import Qt.labs.settings 1.1; Settings { property bool remember; property string code }", root)
        }

        function storeLogin(remember, code) {
            var store = loginStore()
            store.remember = remember
            store.code = code
            store.destroy()
            wait(0)
        }

        function storedCode() {
            var store = loginStore()
            var code = store.code
            store.destroy()
            return code
        }

        function logIn() {
            if (!AppCore.settingsContr.isAuth) {
                AppCore.settingsContr.auth(testSim.demoCode)
                tryVerify(function () { return AppCore.settingsContr.isAuth }, 10000)
            }
        }

        function selectRecommended() {
            var model = AppCore.servContr.serverModel
            for (var row = 0; row < model.rowCount(); ++row) {
                var index = model.index(row, 0)
                if (model.data(index, 4))
                    AppCore.servContr.selectServer(model.data(index, 0))
            }
        }

        function initTestCase() {
            Notifier.parent = root
            logIn()
            tryVerify(function () { return AppCore.servContr.serverModel.rowCount() > 0 }, 10000)
            tryVerify(function () { return AppCore.settingsContr.ipInfo.currentIP !== "" }, 10000)
        }

        function init() {
            testSim.clearFaults()
            testSim.clearRequests()
            selectRecommended()
            stack.clear(StackView.Immediate)
            page = stack.push(root.connectPage, {}, StackView.Immediate)
            verify(page)
        }

        function cleanup() {
            if (AppCore.settingsContr.language() !== "en")
                AppCore.settingsContr.setLanguage("en")
            testSim.clearFaults()
            testSim.setOnline(true)
            AppCore.settingsContr.checkInternetConnection()
            AppCore.connectContr.state = ConnectionController.Disconnected
            AppCore.connectContr.openvpn.status = OVPNConnection.Preparing
            Notifier.close()
            // Clearing in the middle of a transition leaves the view busy for good.
            tryCompare(stack, "busy", false)
            stack.clear(StackView.Immediate)
            logIn()
        }

        function test_statusBandFollowsState_data() {
            return [
                { tag: "disconnected", state: ConnectionController.Disconnected, secure: false },
                { tag: "connecting", state: ConnectionController.Connecting, secure: false },
                { tag: "connected", state: ConnectionController.Connected, secure: true },
                { tag: "disconnecting", state: ConnectionController.Disconnecting, secure: true }
            ]
        }

        function test_statusBandFollowsState(data) {
            var band = find("statusBand")
            var red = find("redBar")
            var green = find("greenBar")
            AppCore.connectContr.state = data.state
            tryCompare(band, "text", data.secure ? "Connection is secure" : "Connection is not secure", 2000)
            verify(String(band.icon).indexOf(data.secure ? "u_padlock.svg" : "u_lock-open-alt.svg") >= 0)
            // The shown bar sits centred with its round ends outside the page; the other is gone.
            tryCompare(data.secure ? green : red, "x", -30, 2000)
            var hidden = data.secure ? red : green
            verify(hidden.x >= band.width || hidden.x + hidden.width <= 0, "hidden bar at " + hidden.x)
        }

        function test_statusBandSwitchesTextBetweenTheBarMoves() {
            var band = find("statusBand")
            var red = find("redBar")
            var green = find("greenBar")
            AppCore.connectContr.state = ConnectionController.Connected
            // First the red bar leaves, still under the old text.
            wait(150)
            compare(band.text, "Connection is not secure")
            verify(red.x > -30 && red.x < band.width, "red bar moving: " + red.x)
            compare(green.x, -green.width)
            tryCompare(band, "text", "Connection is secure", 1000)
            tryCompare(green, "x", -30, 1000)

            AppCore.connectContr.state = ConnectionController.Disconnected
            wait(150)
            compare(band.text, "Connection is secure")
            verify(green.x < -30, "green bar leaving: " + green.x)
            tryCompare(band, "text", "Connection is not secure", 1000)
            tryCompare(red, "x", -30, 1000)
        }

        function test_buttonLooksFollowState_data() {
            return [
                { tag: "disconnected", state: ConnectionController.Disconnected, enabled: true,
                  on: false, ring: false, tip: true, progress: false },
                { tag: "connecting", state: ConnectionController.Connecting, enabled: true,
                  on: true, ring: true, tip: false, progress: true },
                { tag: "connected", state: ConnectionController.Connected, enabled: true,
                  on: true, ring: true, tip: false, progress: false },
                { tag: "disconnecting", state: ConnectionController.Disconnecting, enabled: false,
                  on: true, ring: true, tip: false, progress: false }
            ]
        }

        function test_buttonLooksFollowState(data) {
            var area = find("connectButtonArea")
            AppCore.connectContr.state = data.state
            compare(find("connectButton").enabled, data.enabled)
            compare(find("onIcon").visible, data.on)
            compare(find("offIcon").visible, !data.on)
            tryCompare(find("onIcon"), "opacity", data.enabled ? 1 : 0.5, 1000)
            compare(find("spinningRing").visible, data.ring)
            var tip = findChild(area, "tip")
            compare(tip.visible, data.tip)
            tryCompare(findChild(area, "progress"), "visible", data.progress, 1000)
        }

        function test_progressCaptionFollowsStatus_data() {
            return [
                { tag: "preparing", status: OVPNConnection.Preparing, caption: "1/4 Preparing" },
                { tag: "connecting", status: OVPNConnection.Connecting, caption: "2/4 Connecting" },
                { tag: "authenticating", status: OVPNConnection.Authenticating, caption: "3/4 Authenticating" },
                { tag: "configurating", status: OVPNConnection.Configurating, caption: "4/4 Configurating" }
            ]
        }

        function test_progressCaptionFollowsStatus(data) {
            AppCore.connectContr.state = ConnectionController.Connecting
            AppCore.connectContr.openvpn.status = data.status
            var progress = findChild(find("connectButtonArea"), "progress")
            compare(progress.caption, data.caption)
            tryCompare(findChild(progress, "progressFill"), "width", 148 * data.status / 4, 1000)
            compare(find("statusBand").text, "Connection is not secure")
        }

        function test_pressWhileDisconnectedConnectsAndShowsTheServiceError() {
            testSim.failNext(root.profilePath, 1, 403,
                             '{"errors":[{"message":"Your code has expired","reason":"key_expired"}]}')
            mouseClick(find("connectButton"))
            tryCompare(find("connectErrorDialog"), "opened", true, 10000)
            compare(testSim.requestCount(root.profilePath), 1)
            compare(findChild(find("connectErrorDialog"), "dialogMessage").text, "Your code has expired")
            tryCompare(AppCore.connectContr, "state", ConnectionController.Disconnected, 5000)
            find("connectErrorDialog").accept()
            tryCompare(find("connectErrorDialog"), "visible", false, 1000)
        }

        function test_pressWhileBusyDisconnects_data() {
            return [
                { tag: "connected", state: ConnectionController.Connected },
                { tag: "connecting", state: ConnectionController.Connecting }
            ]
        }

        function test_pressWhileBusyDisconnects(data) {
            AppCore.connectContr.state = data.state
            settle()
            mouseClick(find("connectButton"))
            // No tunnel is running, so the controller is back at once.
            tryCompare(AppCore.connectContr, "state", ConnectionController.Disconnected, 2000)
            compare(testSim.requestCount(root.profilePath), 0)
        }

        function test_pressWhileDisconnectingDoesNothing() {
            AppCore.connectContr.state = ConnectionController.Disconnecting
            settle()
            mouseClick(find("connectButton"))
            wait(100)
            compare(AppCore.connectContr.state, ConnectionController.Disconnecting)
        }

        function test_pressWhileOfflineOnlyOpensTheOfflineDialog() {
            var area = find("connectButtonArea")
            testSim.setOnline(false)
            AppCore.settingsContr.checkInternetConnection()
            var dialog = area.offlineDialog
            tryCompare(dialog, "opened", true, 2000)
            dialog.accept()
            tryCompare(dialog, "visible", false, 2000)
            testSim.clearRequests()

            mouseClick(find("connectButton"))
            tryCompare(dialog, "opened", true, 2000)
            wait(200)
            compare(testSim.requestCount(root.profilePath), 0)
            compare(AppCore.connectContr.state, ConnectionController.Disconnected)

            testSim.setOnline(true)
            AppCore.settingsContr.checkInternetConnection()
            tryCompare(dialog, "visible", false, 2000)
        }

        function test_recommendedServerShowsThunderAndNoFlag() {
            var box = find("currentServer")
            verify(AppCore.servContr.selectedServer.isDefault)
            compare(box.name, "Recommended")
            verify(findChild(box, "thunderIcon").visible)
            compare(box.flag.visible, false)
            compare(String(box.flag.source), "")
        }

        function test_otherServerShowsCityAndFlag() {
            var model = AppCore.servContr.serverModel
            var index = model.index(1, 0)
            verify(!model.data(index, 4))
            AppCore.servContr.selectServer(model.data(index, 0))
            var box = find("currentServer")
            compare(box.name, model.data(index, 2))
            verify(!findChild(box, "thunderIcon").visible)
            compare(String(box.flag.source), "image://flag/" + model.data(index, 3))
        }

        function test_serverBoxOpensTheServerList() {
            mouseClick(find("currentServer"))
            tryCompare(stack, "busy", false)
            compare(stack.currentItem.objectName, "SelectServer")
        }

        function test_settingsIconOpensSettings() {
            mouseClick(find("settingsIcon"))
            tryCompare(stack, "busy", false)
            compare(stack.currentItem.objectName, "Settings")
        }

        function test_codeRowShowsTheCodeAndCopiesIt() {
            compare(find("codeText").text, testSim.demoCode)
            compare(String(find("qrThumbnail").source).toLowerCase(), "image://qzxing/encode/" + testSim.demoCode)
            mouseClick(find("copyCodeIcon"))
            compare(clipboardText(), testSim.demoCode)
            compare(Notifier.text, "Code copied to clipboard")
            tryCompare(Notifier, "visible", true)
        }

        function test_ipRowCopiesTheAddress() {
            var ip = AppCore.settingsContr.ipInfo.currentIP
            compare(find("ipText").text, ip)
            var info = AppCore.settingsContr.ipInfo
            compare(find("locationText").text, info.currentCountry + ", " + info.currentCity)
            mouseClick(find("copyIpIcon"))
            compare(clipboardText(), ip)
            compare(Notifier.text, "IP address copied to clipboard")
            // The toast appears under the press point.
            var icon = find("copyIpIcon")
            var point = icon.mapToItem(null, icon.width / 2, icon.height / 2)
            fuzzyCompare(Notifier.x + Notifier.width / 2, point.x, 1)
            fuzzyCompare(Notifier.y, point.y + 20, 1)
        }

        function test_shareCopiesTheApplicationLink() {
            mouseClick(find("shareIcon"))
            verify(clipboardText().indexOf("https://") === 0)
            compare(Notifier.text, "App link copied to clipboard")
        }

        function test_remainingTimeShowsTheCodeValidity() {
            var validTill = AppCore.settingsContr.currentCode.validTill
            verify(validTill !== "")
            compare(find("remainingText").text, "Remaining: " + validTill)
        }

        function test_qrDialogGrowsFromThePressAndToggles() {
            var thumbnail = find("qrThumbnail")
            var dialog = find("qrDialog")
            mouseClick(thumbnail)
            verify(dialog.visible)
            verify(dialog.width < dialog.fullSize, "starts small")
            tryCompare(dialog, "opened", true, 1000)
            compare(dialog.width, dialog.fullSize)
            compare(dialog.height, dialog.fullSize)
            compare(dialog.x, (root.width - dialog.fullSize) / 2)
            verify(String(findChild(dialog.contentItem, "qrImage").source).indexOf(testSim.demoCode) > 0)

            // A second press on the thumbnail closes it rather than opening it again.
            mouseClick(thumbnail)
            tryCompare(dialog, "visible", false, 1000)
            wait(50)
            compare(dialog.visible, false)

            mouseClick(thumbnail)
            tryCompare(dialog, "opened", true, 1000)
            mouseClick(findChild(dialog.header, "qrClose"))
            tryCompare(dialog, "visible", false, 1000)
        }

        function test_rowsMirrorForArabic() {
            AppCore.settingsContr.setLanguage("ar")
            waitForRendering(page)
            verify(find("shareIcon").mapToItem(null, 0, 0).x > find("exitIcon").mapToItem(null, 0, 0).x)
            verify(find("qrThumbnail").mapToItem(null, 0, 0).x < find("codeText").mapToItem(null, 0, 0).x)
            verify(find("copyIpIcon").mapToItem(null, 0, 0).x < find("ipText").mapToItem(null, 0, 0).x)
            verify(find("settingsIcon").mapToItem(null, 0, 0).x < find("remainingText").mapToItem(null, 0, 0).x)
            AppCore.settingsContr.setLanguage("en")
            waitForRendering(page)
            verify(find("shareIcon").mapToItem(null, 0, 0).x < find("exitIcon").mapToItem(null, 0, 0).x)
        }

        function test_logoutAsksFirst() {
            var dialog = find("logoutDialog")
            mouseClick(find("exitIcon"))
            tryCompare(dialog, "opened", true, 1000)
            compare(findChild(dialog, "dialogMessage").text, "Do you really want to log out?")
            dialog.reject()
            tryCompare(dialog, "visible", false, 1000)
            verify(AppCore.settingsContr.isAuth)
        }

        function test_logoutPopsBackToThePageBelow() {
            stack.clear(StackView.Immediate)
            stack.push(placeholder, {}, StackView.Immediate)
            page = stack.push(root.connectPage, {}, StackView.Immediate)
            mouseClick(find("exitIcon"))
            var dialog = find("logoutDialog")
            tryCompare(dialog, "opened", true, 1000)
            dialog.accept()
            tryVerify(function () { return !AppCore.settingsContr.isAuth }, 5000)
            tryCompare(stack, "depth", 1, 2000)
            compare(stack.currentItem.objectName, "placeholder")
        }

        function test_logoutAsOnlyPageReturnsToActivation_data() {
            return [
                { tag: "forgotten", remember: false, code: "" },
                { tag: "remembered", remember: true, code: "111111111111111" }
            ]
        }

        function test_logoutAsOnlyPageReturnsToActivation(data) {
            stack.clear(StackView.Immediate)
            storeLogin(data.remember, "111111111111111")
            page = stack.push(root.connectPage, {}, StackView.Immediate)
            AppCore.settingsContr.logout()
            tryVerify(function () { return stack.currentItem.objectName === "Activation" }, 2000)
            compare(stack.depth, 1)
            tryCompare(stack, "busy", false)
            // The replaced page writes its settings when it goes.
            tryVerify(function () { return storedCode() === data.code }, 3000)
            stack.clear(StackView.Immediate)
            storeLogin(false, "")
        }
    }
}
