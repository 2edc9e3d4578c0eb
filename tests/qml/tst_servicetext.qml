import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import com.Brindle.lib 1.0

// Texts that come from the service must show as the service wrote them. Read as markup, an
// <img> in a country name makes the program fetch that address in clear, and tags or links
// change what the user sees. The pictures here point at a closed loopback port.
Item {
    id: root

    width: 387
    height: 656

    readonly property string connectPage: Qt.resolvedUrl("../../qml/pages/connect/Connect.qml")
    readonly property string activationPage: Qt.resolvedUrl("../../qml/pages/Activation.qml")
    readonly property string serverPage: Qt.resolvedUrl("../../qml/pages/selectserver/SelectServer.qml")
    readonly property string logsPage: Qt.resolvedUrl("../../qml/pages/settings/Logs.qml")

    readonly property string ipPath: "/api/v2/service-info/ip/detector/"
    readonly property string keyInfoPath: "/api/v2/keys/" + testSim.demoCode + "/retrieve/"
    readonly property string obtainKeyPath: "/api/v2/token/obtain/key/"
    readonly property string serverListPath: "/api/v2/servers/list/"
    // Whatever code is logged in: one of the cases logs in with a hostile one.
    readonly property string profilePrefix: "/api/v2/keys/own/"

    // One hostile text per place the service fills, so each can be found on the page.
    readonly property var hostile: ({
        code: "<b>code</b>",
        country: "<img src='http://127.0.0.1:9/country.png'>",
        city: "<i>city</i>",
        ip: "<a href='http://127.0.0.1:9/'>ip</a>",
        serverCity: "<img src='http://127.0.0.1:9/server.png'><b>server</b>",
        countryCode: "<u>cc</u>",
        connectError: "<img src='http://127.0.0.1:9/error.png'><a href='http://127.0.0.1:9/'>error</a>",
        authError: "<img src='http://127.0.0.1:9/auth.png'><b>auth</b>"
    })
    readonly property int hostileServerId: 990001

    StackView {
        id: stack

        anchors.fill: parent
    }

    TestCase {
        id: testCase

        name: "ServiceTextIsPlain"
        when: windowShown

        function hostileValues() {
            var values = []
            for (var key in root.hostile)
                values.push(root.hostile[key])
            return values
        }

        // Every item that shows text with a format of its own (Text, Label, TextEdit), in the
        // whole window, open popups included. Text inputs have no format: they never read markup.
        function textItems(item, found) {
            if (item.textFormat !== undefined && typeof item.text === "string")
                found.push(item)
            for (var i = 0; i < item.children.length; ++i)
                textItems(item.children[i], found)
            return found
        }

        function describe(item) {
            return (item.objectName || String(item)) + " format " + item.textFormat + ": " + item.text
        }

        // Each expected text is on show, and no item reads any hostile text as markup.
        function verifyShownPlainly(expected) {
            var texts = textItems(root.Window.contentItem, [])
            for (var e = 0; e < expected.length; ++e) {
                var shown = texts.some(function (item) {
                    return item.visible && item.text.indexOf(expected[e]) >= 0
                })
                verify(shown, "no text item shows " + expected[e])
            }
            var values = hostileValues()
            var asMarkup = []
            for (var t = 0; t < texts.length; ++t) {
                var item = texts[t]
                var carries = values.some(function (value) { return item.text.indexOf(value) >= 0 })
                if (carries && item.textFormat !== Text.PlainText)
                    asMarkup.push(describe(item))
            }
            compare(asMarkup, [], "service text read as markup")
        }

        function ipBody() {
            return JSON.stringify({ data: { ip: root.hostile.ip, city: {
                country_name: root.hostile.country, city: root.hostile.city, icon: "" } } })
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

        function serverRow(serverId) {
            var model = AppCore.servContr.serverModel
            for (var row = 0; row < model.rowCount(); ++row) {
                if (model.data(model.index(row, 0), 0) === serverId)
                    return row
            }
            return -1
        }

        // The list reaches the client once per start and again when the machine comes back
        // online; this time it carries one more location whose names are hostile.
        function addHostileServer() {
            var model = AppCore.servContr.serverModel
            var icon = model.data(model.index(0, 0), 3)
            testSim.failNext(root.serverListPath, 1, 200, JSON.stringify({ data: { items: [{
                id: root.hostileServerId, ip: "127.0.0.1", city: root.hostile.serverCity,
                icon: icon, ways: ["openvpn"], is_default: false,
                country_code: root.hostile.countryCode }] } }))
            testSim.setOnline(false)
            AppCore.settingsContr.checkInternetConnection()
            testSim.setOnline(true)
            AppCore.settingsContr.checkInternetConnection()
            tryVerify(function () { return serverRow(root.hostileServerId) >= 0 }, 10000)
        }

        function initTestCase() {
            Notifier.parent = root
            logIn()
            tryVerify(function () { return AppCore.servContr.serverModel.rowCount() > 0 }, 10000)
            addHostileServer()
        }

        function init() {
            testSim.clearFaults()
            stack.clear(StackView.Immediate)
        }

        function cleanup() {
            testSim.clearFaults()
            AppCore.connectContr.disconnect()
            tryCompare(AppCore.connectContr, "state", ConnectionController.Disconnected, 5000)
            tryCompare(stack, "busy", false)
            stack.clear(StackView.Immediate)
            // Back to the demo code and the simulator's own location for the next case.
            if (AppCore.settingsContr.currentCode.code !== testSim.demoCode)
                AppCore.settingsContr.logout()
            logIn()
            selectRecommended()
            AppCore.settingsContr.check()
            tryVerify(function () {
                return AppCore.settingsContr.ipInfo.currentCountry !== root.hostile.country
            }, 10000)
        }

        function cleanupTestCase() {
            selectRecommended()
        }

        function test_connectPageShowsCodeLocationAndServerPlainly() {
            // A login whose key information names a hostile code.
            AppCore.settingsContr.logout()
            testSim.failNext(root.keyInfoPath, 1, 200, JSON.stringify({ data: {
                key: root.hostile.code, id: 1, is_active: true, can_activate: false,
                active_till: new Date(Date.now() + 86400000).toISOString() } }))
            AppCore.settingsContr.auth(testSim.demoCode)
            tryCompare(AppCore.settingsContr.currentCode, "code", root.hostile.code, 10000)

            // Every answer is hostile, so one already on its way cannot undo it.
            testSim.failNext(root.ipPath, 1000, 200, ipBody())
            AppCore.settingsContr.check()
            tryCompare(AppCore.settingsContr.ipInfo, "currentCountry", root.hostile.country, 10000)
            AppCore.servContr.selectServer(root.hostileServerId)

            var page = stack.push(root.connectPage, {}, StackView.Immediate)
            waitForRendering(page)
            verifyShownPlainly([root.hostile.code, root.hostile.country, root.hostile.city,
                                root.hostile.ip, root.hostile.serverCity])
        }

        function test_connectErrorDialogShowsTheMessagePlainly() {
            var page = stack.push(root.connectPage, {}, StackView.Immediate)
            testSim.failNext(root.profilePrefix, 1, 403, JSON.stringify({ errors: [{
                message: root.hostile.connectError, reason: "wrong_key" }] }))
            AppCore.connectContr.connect()
            var dialog = findChild(page, "connectErrorDialog")
            tryCompare(dialog, "opened", true, 10000)
            verifyShownPlainly([root.hostile.connectError])
            dialog.accept()
            tryCompare(dialog, "visible", false, 1000)
        }

        function test_activationErrorShowsTheMessagePlainly() {
            AppCore.settingsContr.logout()
            var page = stack.push(root.activationPage, {}, StackView.Immediate)
            testSim.failNext(root.obtainKeyPath, 1, 400, JSON.stringify({ errors: [{ state: { key: [{
                message: root.hostile.authError, reason: "key_not_found" }] } }] }))
            AppCore.settingsContr.auth(testSim.demoCode)
            tryCompare(findChild(page, "errorLine"), "text", root.hostile.authError, 10000)
            verifyShownPlainly([root.hostile.authError])
        }

        function test_serverListShowsTheCityPlainly() {
            var page = stack.push(root.serverPage, {}, StackView.Immediate)
            page.list.positionViewAtIndex(serverRow(root.hostileServerId), ListView.Contain)
            waitForRendering(page)
            verifyShownPlainly([root.hostile.serverCity])
        }

        function test_logShowsServiceNamesPlainly() {
            // The log keeps its oldest lines: once full it drops the newest ones. Reading a
            // setting writes a line, so this brings it well below the cut first.
            while (LogsWriter.savedLogs.length > 200)
                AppCore.settingsContr.language()
            // A failed connection logs the selected location by name.
            AppCore.servContr.selectServer(root.hostileServerId)
            testSim.failNext(root.profilePrefix, 1, 403, JSON.stringify({ errors: [{
                message: "refused", reason: "wrong_key" }] }))
            AppCore.connectContr.connect()
            tryVerify(function () {
                return LogsWriter.savedLogs.some(function (entry) {
                    return entry.indexOf(root.hostile.serverCity) >= 0
                })
            }, 10000)

            var page = stack.push(root.logsPage, {}, StackView.Immediate)
            page.list.positionViewAtEnd()
            waitForRendering(page)
            verifyShownPlainly([root.hostile.serverCity, root.hostile.countryCode])
        }
    }
}
