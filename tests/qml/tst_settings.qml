import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import com.Brindle.lib 1.0

Item {
    id: root

    width: 387
    height: 656

    readonly property string settingsPage: Qt.resolvedUrl("../../qml/pages/settings/Settings.qml")

    StackView {
        id: stack

        anchors.fill: parent
    }

    Component {
        id: placeholder

        Item { objectName: "placeholder" }
    }

    SignalSpy {
        id: activatedSpy

        signalName: "activated"
    }

    TestCase {
        id: testCase

        name: "SettingsPage"
        when: windowShown

        property var page

        function entry(index) {
            var item = findChild(page.list, "entry" + index)
            verify(item, "no entry " + index)
            return item
        }

        function texts(item) {
            var result = []
            var row = item.children[0]
            for (var i = 0; i < row.children.length; ++i) {
                if (row.children[i].text !== undefined)
                    result.push(row.children[i])
            }
            return result
        }

        function chevron(item) {
            var row = item.children[0]
            for (var i = 0; i < row.children.length; ++i) {
                if (String(row.children[i].source).indexOf("right.svg") >= 0)
                    return row.children[i]
            }
            return null
        }

        function openSettings() {
            tryCompare(stack, "busy", false)
            stack.clear(StackView.Immediate)
            stack.push(placeholder, {}, StackView.Immediate)
            page = stack.push(root.settingsPage, {}, StackView.Immediate)
            verify(page)
            waitForRendering(page)
        }

        function openChooser() {
            mouseClick(entry(0))
            tryCompare(stack, "busy", false)
            var chooser = stack.currentItem
            compare(chooser.objectName, "SettingsPopup")
            tryCompare(chooser.panel, "opened", true, 2000)
            activatedSpy.target = chooser
            activatedSpy.clear()
            return chooser
        }

        function init() {
            AppCore.settingsContr.setLanguage("en")
            openSettings()
        }

        function cleanup() {
            AppCore.settingsContr.setLanguage("en")
            tryCompare(stack, "busy", false)
            stack.clear(StackView.Immediate)
        }

        function test_entriesAndTheirOptions() {
            compare(page.objectName, "Settings")
            compare(page.list.count, 3)
            var language = texts(entry(0))
            compare(language[0].text, "Language")
            compare(language[1].text, "English")
            compare(language[1].color, "#000000")
            verify(chevron(entry(0)).visible)

            var type = texts(entry(1))
            compare(type[0].text, "Connection type")
            compare(type[1].text, "OpenVPN")
            compare(type[1].color, "#a6b3d3")
            compare(chevron(entry(1)).visible, false)

            var log = texts(entry(2))
            // The catalogue keys this entry with a Cyrillic first letter.
            compare(log[0].text, "\u0421onnection log")
            compare(log[1].text, "")
            compare(chevron(entry(2)).visible, false)
            compare(entry(0).height, 78)
        }

        function test_connectionTypeDoesNothing() {
            mouseClick(entry(1))
            wait(100)
            compare(stack.currentItem, page)
            compare(stack.depth, 2)
        }

        function test_logEntryOpensTheLog() {
            mouseClick(entry(2))
            tryCompare(stack, "busy", false)
            compare(stack.currentItem.objectName, "Logs")
        }

        function test_backArrowReturns() {
            mouseClick(findChild(page, "backArrow"))
            tryCompare(stack, "depth", 1)
        }

        function test_chooserSlidesUpAndSetSwitchesTheLanguage() {
            mouseClick(entry(0))
            var chooser = stack.currentItem
            var panel = chooser.panel
            // It rises from below the window and comes to rest on the bottom edge.
            wait(50)
            verify(panel.y > root.height - panel.height, "panel at " + panel.y)
            compare(chooser.title, "Change language")
            compare(findChild(chooser, "header").text, "Change language")
            compare(chooser.options.length, 14)
            compare(chooser.currentOption, 0)
            tryCompare(stack, "busy", false)
            tryCompare(panel, "opened", true, 2000)
            compare(panel.y + panel.height, root.height)
            compare(panel.height, root.height - 86 - 22)
            activatedSpy.target = chooser
            activatedSpy.clear()

            mouseClick(findChild(chooser.optionList, "option3"))
            compare(chooser.currentOption, 3)
            mouseClick(findChild(panel.contentItem, "setButton"))
            compare(activatedSpy.count, 1)
            compare(activatedSpy.signalArguments[0][0], 0)
            compare(activatedSpy.signalArguments[0][1], 3)
            compare(AppCore.settingsContr.language(), "de")
            tryCompare(stack, "currentItem", page, 2000)
            tryCompare(panel, "visible", false, 2000)

            // The interface follows the new language.
            var language = texts(entry(0))
            compare(language[1].text, "Deutsch")
            compare(language[0].text, "Sprache")
            compare(findChild(page, "header").text, "Einstellungen")
        }

        function test_setClosesTheChooserOnce() {
            var chooser = openChooser()
            var setButton = findChild(chooser.panel.contentItem, "setButton")
            mouseClick(findChild(chooser.optionList, "option7"))
            mouseClick(setButton)
            compare(activatedSpy.count, 1)
            // Pressed again while the sheet slides away.
            mouseClick(setButton)
            chooser.apply()
            compare(activatedSpy.count, 1)
            tryCompare(stack, "busy", false)
            compare(stack.currentItem, page)
            compare(stack.depth, 2)
            compare(AppCore.settingsContr.language(), "fr")
        }

        function test_backArrowLeavesTheLanguage() {
            var chooser = openChooser()
            mouseClick(findChild(chooser.optionList, "option3"))
            mouseClick(findChild(chooser, "backArrow"))
            tryCompare(stack, "currentItem", page, 2000)
            compare(activatedSpy.count, 0)
            compare(AppCore.settingsContr.language(), "en")
            compare(texts(entry(0))[1].text, "English")
            tryCompare(chooser.panel, "visible", false, 2000)
        }

        function test_chooserOpensOnTheCurrentLanguage() {
            AppCore.settingsContr.setLanguage("es-MX")
            openSettings()
            compare(texts(entry(0))[1].text, "Español (México)")
            var chooser = openChooser()
            compare(chooser.currentOption, 5)
            verify(findChild(chooser.optionList, "option5").children[1].checked)
            compare(findChild(chooser.optionList, "option0").children[1].checked, false)
            chooser.panel.close()
            tryCompare(stack, "currentItem", page, 2000)
        }

        function test_arabicIsShownAndMirrored() {
            AppCore.settingsContr.setLanguage("ar")
            compare(appLayoutDirection, Qt.RightToLeft)
            openSettings()
            var language = texts(entry(0))
            compare(language[1].text, "اللغة العربية")
            // Name on the right, option and chevron on the left.
            verify(language[0].x > language[1].x)
            verify(chevron(entry(0)).x < language[1].x)
            verify(chevron(entry(0)).mirror)

            var chooser = openChooser()
            var row = findChild(chooser.optionList, "option0")
            verify(row.children[0].x > row.children[1].x, "option name right of its indicator")
            chooser.panel.close()
            tryCompare(stack, "currentItem", page, 2000)

            AppCore.settingsContr.setLanguage("en")
            compare(appLayoutDirection, Qt.LeftToRight)
        }
    }
}
