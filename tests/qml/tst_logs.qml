import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import Qt.labs.platform 1.1 as Platform
import com.Brindle.lib 1.0

Item {
    id: root

    width: 387
    height: 656

    readonly property string logsPage: Qt.resolvedUrl("../../qml/pages/settings/Logs.qml")
    readonly property string home: Platform.StandardPaths.writableLocation(Platform.StandardPaths.HomeLocation)

    StackView {
        id: stack

        anchors.fill: parent
    }

    Component {
        id: placeholder

        Item { objectName: "placeholder" }
    }

    TextEdit {
        id: clipboardReader

        visible: false
    }

    TestCase {
        id: testCase

        name: "LogsPage"
        when: windowShown

        property var page

        // Reading local files this way is deprecated but still allowed in Qt 5.
        function readFile(url) {
            var request = new XMLHttpRequest()
            request.open("GET", url, false)
            request.send()
            return request.responseText
        }

        function clipboardText() {
            clipboardReader.text = ""
            clipboardReader.paste()
            return clipboardReader.text
        }

        function init() {
            Notifier.parent = root
            Notifier.close()
            tryCompare(Notifier, "visible", false)
            tryCompare(stack, "busy", false)
            stack.clear(StackView.Immediate)
            stack.push(placeholder, {}, StackView.Immediate)
            page = stack.push(root.logsPage, {}, StackView.Immediate)
            verify(page)
            waitForRendering(page)
        }

        function cleanup() {
            if (page && page.saveDialog.visible)
                page.saveDialog.reject()
            tryCompare(stack, "busy", false)
            stack.clear(StackView.Immediate)
        }

        function test_showsEveryEntryOldestFirstAndGrowsLive() {
            compare(findChild(page, "header").text, "Connection Log")
            var list = page.list
            compare(list.count, LogsWriter.savedLogs.length)
            AppSettings.removeParam("logsPageProbe1")
            compare(list.count, LogsWriter.savedLogs.length)
            AppSettings.removeParam("logsPageProbe2")
            compare(list.count, LogsWriter.savedLogs.length)
            // The view stays on the newest entry, which is whole and without its line end.
            tryVerify(function () { return list.itemAtIndex(list.count - 1) !== null })
            var last = list.itemAtIndex(list.count - 1)
            verify(last.text.indexOf(" => Removing param:logsPageProbe2") > 0, last.text)
            verify(!/\n$/.test(last.text))
            compare(last.wrapMode, Text.WrapAnywhere)
            verify(list.itemAtIndex(list.count - 2).text.indexOf("logsPageProbe1") > 0)
            tryVerify(function () { return list.atYEnd })
        }

        function test_aLongEntryWrapsWithinTheList() {
            AppSettings.removeParam("x".repeat(400))
            var list = page.list
            tryVerify(function () { return list.itemAtIndex(list.count - 1) !== null })
            var last = list.itemAtIndex(list.count - 1)
            compare(last.width, list.width)
            verify(last.lineCount > 1)
        }

        function test_copyPutsTheLogOnTheClipboard() {
            mouseClick(findChild(page, "copyButton"))
            // The text field reading the clipboard back turns line ends into plain newlines.
            compare(clipboardText(), LogsWriter.savedLogs.join("").replace(/\r\n/g, "\n"))
            compare(Notifier.text, "Connection log copied to clipboard")
            tryCompare(Notifier, "visible", true)
        }

        function test_exportWritesTheProposedFileAndTellsWhere() {
            var dialog = page.saveDialog
            var button = findChild(page, "exportButton")
            mouseClick(button)
            tryCompare(dialog, "visible", true)
            compare(dialog.fileMode, Platform.FileDialog.SaveFile)
            compare(dialog.nameFilters, ["Text file (.txt)"])
            compare(dialog.defaultSuffix, "txt")
            // Nothing is said before the user has chosen.
            compare(Notifier.visible, false)
            // The proposal is named after the moment of the export; there is no documents
            // folder in the test's home, so it lies in the home folder.
            var proposal = String(dialog.currentFile)
            compare(proposal.substring(0, proposal.lastIndexOf("/")), String(root.home))
            verify(/\/log_\d\d_\d\d_\d\d_\d\d_\d\d_\d\d\.txt$/.test(proposal), proposal)

            dialog.accept()
            compare(readFile(proposal), LogsWriter.savedLogs.join(""))
            compare(Notifier.text, "Connection log exported to a text file")
            tryCompare(Notifier, "visible", true)
            // The toast shows centred on the point where the export button was pressed, as
            // far as the window's edge allows.
            var point = button.mapToItem(null, button.width / 2, button.height / 2)
            fuzzyCompare(Notifier.y + Notifier.height / 2, point.y, 2)
            verify(Notifier.x + Notifier.width <= root.width)
            verify(Notifier.x + Notifier.width / 2 > root.width / 2)
        }

        function test_exportToAPathWithSpaces() {
            var target = root.home + "/exported log.txt"
            page.exportTo(encodeURI(target))
            compare(readFile(target), LogsWriter.savedLogs.join(""))
        }

        function test_cancelledExportWritesNothing() {
            var dialog = page.saveDialog
            mouseClick(findChild(page, "exportButton"))
            tryCompare(dialog, "visible", true)
            var proposed = String(dialog.currentFile)
            dialog.reject()
            tryCompare(dialog, "visible", false)
            wait(100)
            compare(Notifier.visible, false)
            compare(readFile(proposed), "")
        }

        function test_localPathOfTheChosenUrl_data() {
            return [
                { tag: "unix", url: "file:///home/user/log_1.txt", path: "/home/user/log_1.txt" },
                { tag: "windows", url: "file:///C:/Users/user/log.txt", path: "C:/Users/user/log.txt" }
            ]
        }

        function test_localPathOfTheChosenUrl(data) {
            compare(page.localPath(data.url), data.path)
        }

        function test_backArrowReturns() {
            mouseClick(findChild(page, "backArrow"))
            tryCompare(stack, "depth", 1)
        }
    }
}
