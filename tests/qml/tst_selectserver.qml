import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import com.Brindle.lib 1.0
import "../../qml/pages/selectserver"

Item {
    id: root

    width: 387
    height: 656

    readonly property string serverPage: Qt.resolvedUrl("../../qml/pages/selectserver/SelectServer.qml")
    readonly property string profilePath: "/api/v2/keys/own/" + testSim.demoCode + "/connect/openvpn/"
    readonly property var servers: AppCore.servContr.serverModel

    // Model roles by number, as the server model defines them.
    readonly property int idRole: 0
    readonly property int cityRole: 2
    readonly property int iconRole: 3
    readonly property int isDefaultRole: 4
    readonly property int isFavouriteRole: 5
    readonly property int pingRole: 6

    StackView {
        id: stack

        anchors.fill: parent
    }

    Component {
        id: placeholder

        Item { objectName: "placeholder" }
    }

    ListModel { id: customServers }

    ListView {
        id: customList

        width: 347
        height: 100
        visible: false
        model: customServers
        delegate: ServerDelegate {}
    }

    TestCase {
        id: testCase

        name: "SelectServerPage"
        when: windowShown

        property var page

        function role(row, roleNumber) {
            return root.servers.data(root.servers.index(row, 0), roleNumber)
        }

        function setFavourite(row, favourite) {
            root.servers.setData(root.servers.index(row, 0), favourite, root.isFavouriteRole)
        }

        function firstRow(predicate) {
            for (var row = 0; row < root.servers.rowCount(); ++row) {
                if (predicate(row))
                    return row
            }
            return -1
        }

        function delegateFor(serverId) {
            var list = page.list
            for (var i = 0; i < list.contentItem.children.length; ++i) {
                var item = list.contentItem.children[i]
                if (item.model !== undefined && item.model.id === serverId)
                    return item
            }
            return null
        }

        function initTestCase() {
            if (!AppCore.settingsContr.isAuth) {
                AppCore.settingsContr.auth(testSim.demoCode)
                tryVerify(function () { return AppCore.settingsContr.isAuth }, 10000)
            }
            tryVerify(function () { return root.servers.rowCount() > 3 }, 10000)
        }

        function init() {
            testSim.clearFaults()
            testSim.clearRequests()
            for (var row = 0; row < root.servers.rowCount(); ++row)
                setFavourite(row, false)
            stack.clear(StackView.Immediate)
            stack.push(placeholder, {}, StackView.Immediate)
            page = stack.push(root.serverPage, {}, StackView.Immediate)
            verify(page)
            waitForRendering(page)
        }

        function cleanup() {
            testSim.clearFaults()
            testSim.setDelay("/static/flags/", 0)
            customList.visible = false
            AppCore.connectContr.disconnect()
            tryCompare(AppCore.connectContr, "state", ConnectionController.Disconnected, 5000)
            for (var row = 0; row < root.servers.rowCount(); ++row)
                setFavourite(row, false)
            // Clearing in the middle of a transition leaves the view busy for good.
            tryCompare(stack, "busy", false)
            stack.clear(StackView.Immediate)
        }

        function test_tabsSwitchTheListAndSlideTheHighlight() {
            var mode = page.mode
            compare(mode.currentSelectedMode, mode.freeServers)
            compare(page.list.model, root.servers)
            compare(page.list.count, root.servers.rowCount())

            setFavourite(2, true)
            var tabs = findChild(mode, "tab1").ListView.view
            var highlight = tabs.highlightItem
            compare(highlight.x, 0)
            mouseClick(findChild(mode, "tab1"))
            compare(mode.currentSelectedMode, mode.favouriteServers)
            compare(page.list.model, root.servers.filterModel)
            compare(page.list.count, 1)
            // The highlight travels at 400 px/s rather than jumping.
            wait(100)
            verify(highlight.x > 0 && highlight.x < mode.width / 2, "highlight at " + highlight.x)
            tryCompare(highlight, "x", mode.width / 2, 2000)

            mouseClick(findChild(mode, "tab0"))
            compare(page.list.model, root.servers)
        }

        function test_tabLabelsMarkTheCurrentTab() {
            var mode = page.mode
            var free = findChild(mode, "tab0").children[0]
            var favourite = findChild(mode, "tab1").children[0]
            compare(free.text, "Free")
            compare(favourite.text, "Favourite")
            tryCompare(free, "color", "#0149fc")
            compare(favourite.color, "#b5c0dc")
            mouseClick(findChild(mode, "tab1"))
            tryCompare(favourite, "color", "#0149fc", 1000)
            tryCompare(free, "color", "#b5c0dc", 1000)
        }

        function test_recommendedRow() {
            var row = firstRow(function (r) { return role(r, root.isDefaultRole) })
            verify(row >= 0)
            var item = delegateFor(role(row, root.idRole))
            verify(item)
            verify(findChild(item, "thunderIcon").visible)
            compare(findChild(item, "flagIcon").visible, false)
            compare(String(findChild(item, "flagIcon").source), "")
            var name = findChild(item, "serverName")
            compare(name.textFormat, Text.RichText)
            compare(name.text, "Recommended&nbsp;<font color=\"#0149FC\">(Optimal)</font>")
            // No star: the recommendation cannot be made a favourite here.
            compare(findChild(item, "star").visible, false)
        }

        function test_ordinaryRow() {
            var row = firstRow(function (r) { return !role(r, root.isDefaultRole) })
            var item = delegateFor(role(row, root.idRole))
            verify(item)
            compare(findChild(item, "thunderIcon").visible, false)
            compare(String(findChild(item, "flagIcon").source), "image://flag/" + role(row, root.iconRole))
            compare(findChild(item, "serverName").text, role(row, root.cityRole))
            verify(findChild(item, "star").visible)
            verify(String(findChild(item, "star").source).indexOf("star_outlined.svg") > 0)
            compare(item.height, 42)
        }

        function test_signalIconFollowsThePing_data() {
            return [{ tag: "0", level: 0 }, { tag: "1", level: 1 }, { tag: "2", level: 2 }, { tag: "3", level: 3 }]
        }

        function test_signalIconFollowsThePing(data) {
            var ping = role(1, root.pingRole)
            var saved = ping.signal
            ping.signal = data.level
            var icon = findChild(delegateFor(role(1, root.idRole)), "signalIcon")
            verify(String(icon.source).indexOf("Signal_" + data.level + ".svg") > 0, icon.source)
            ping.signal = saved
        }

        function test_starTogglesTheFavouriteWithoutChoosing() {
            var row = firstRow(function (r) { return !role(r, root.isDefaultRole) })
            var selected = AppCore.servContr.selectedServer
            var star = findChild(delegateFor(role(row, root.idRole)), "star")
            mouseClick(star)
            compare(role(row, root.isFavouriteRole), true)
            verify(String(star.source).indexOf("/star.svg") > 0)
            mouseClick(star)
            compare(role(row, root.isFavouriteRole), false)
            wait(100)
            compare(stack.currentItem, page)
            compare(AppCore.servContr.selectedServer, selected)
            compare(testSim.requestCount(root.profilePath), 0)
        }

        function test_unstarringOnTheFavouriteTabFadesTheRowOut() {
            var first = firstRow(function (r) { return !role(r, root.isDefaultRole) })
            setFavourite(first, true)
            setFavourite(first + 1, true)
            mouseClick(findChild(page.mode, "tab1"))
            compare(page.list.count, 2)
            waitForRendering(page.list)

            var leaving = delegateFor(role(first, root.idRole))
            var staying = delegateFor(role(first + 1, root.idRole))
            var stayingY = staying.y
            verify(stayingY > 0)
            mouseClick(findChild(leaving, "star"))
            compare(page.list.count, 1)
            // The row stays on screen while it fades, and the one below closes the gap.
            wait(40)
            verify(leaving.opacity > 0 && leaving.opacity < 1, "opacity " + leaving.opacity)
            tryCompare(staying, "y", 0, 1000)

            mouseClick(findChild(staying, "star"))
            compare(page.list.count, 0)
            compare(role(first + 1, root.isFavouriteRole), false)
        }

        function test_choosingARowSelectsConnectsAndReturns() {
            testSim.failNext(root.profilePath, 1, 500, '{"detail":"busy"}')
            var row = firstRow(function (r) {
                return !role(r, root.isDefaultRole) && role(r, root.idRole) !== AppCore.servContr.selectedServer.id
            })
            var serverId = role(row, root.idRole)
            var item = delegateFor(serverId)
            mouseClick(item, 80, item.height / 2)
            compare(AppCore.servContr.selectedServer.id, serverId)
            compare(AppCore.connectContr.state, ConnectionController.Connecting)
            tryCompare(stack, "depth", 1, 2000)
            compare(stack.currentItem.objectName, "placeholder")
            tryVerify(function () { return testSim.requestCount(root.profilePath) === 1 }, 5000)
            tryCompare(AppCore.connectContr, "state", ConnectionController.Disconnected, 5000)
        }

        function test_backArrowReturns() {
            mouseClick(findChild(page, "backArrow"))
            tryCompare(stack, "depth", 1, 2000)
            compare(AppCore.connectContr.state, ConnectionController.Disconnected)
        }

        function test_flagShowsASpinnerWhileLoading() {
            // A fresh cache key, so the flag is really fetched, slowly.
            testSim.setDelay("/static/flags/", 1000)
            var icon = role(1, root.iconRole) + "?fresh=" + Date.now()
            customServers.clear()
            customServers.append({ "id": 1, "city": "Somewhere", "icon": icon, "isDefault": false,
                                   "isFavourite": false })
            customList.visible = true
            tryVerify(function () { return customList.itemAtIndex(0) !== null })
            var item = customList.itemAtIndex(0)
            var flag = findChild(item, "flagIcon")
            var spinner = findChild(item, "flagSpinner")
            compare(String(flag.source), "image://flag/" + icon)
            if (flag.status === Image.Error) {
                customList.visible = false
                testSim.setDelay("/static/flags/", 0)
                skip("the program's flag image provider is not installed")
            }
            tryCompare(flag, "status", Image.Loading, 1000)
            verify(spinner.visible)
            tryCompare(flag, "status", Image.Ready, 5000)
            compare(spinner.visible, false)
            compare(flag.sourceSize, Qt.size(24, 18))
            customList.visible = false
            testSim.setDelay("/static/flags/", 0)
        }
    }
}
